#pragma once
// The start sequence: opens the pack library and the local store, makes the services and the
// app state, loads the household, then starts the update check and the catalogue refresh
// without waiting for them.

#include "engine/async/task.h"

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

namespace qv {

class AppState;

struct StartPaths {
    std::string supportDir; // application-support folder
    std::string exeDir;     // folder of the running executable
};

// A failure of one step of the start. Its text is the failure's own, shown as it stands; what
// the start was doing, and the failure itself (the nested exception), are for the log.
class StartStepFailure : public std::runtime_error, public std::nested_exception {
public:
    // Made while the failure is being handled, which it then holds.
    StartStepFailure(std::string step, const std::string& message)
        : std::runtime_error(message), step(std::move(step)) {}
    const std::string step;
};

// The console text of a start that failed: "QuorVik failed to start: {error}", then what the
// start was doing and each failure of the chain with its type, from the outermost inwards.
std::string startFailureLog(std::exception_ptr failure);

// The paths of this run, from the platform.
StartPaths currentStartPaths();

Task<std::shared_ptr<AppState>> _start(StartPaths paths);

} // namespace qv
