#pragma once
// The start sequence: opens the pack library and the local store, makes the services and the
// app state, loads the household, then starts the update check and the catalogue refresh
// without waiting for them.

#include "engine/async/task.h"

#include <memory>
#include <string>

namespace qv {

class AppState;

struct StartPaths {
    std::string supportDir; // application-support folder
    std::string exeDir;     // folder of the running executable
};

// The paths of this run, from the platform.
StartPaths currentStartPaths();

Task<std::shared_ptr<AppState>> _start(StartPaths paths);

} // namespace qv
