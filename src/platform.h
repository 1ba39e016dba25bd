#pragma once
// What appcore knows of the platform it runs on: the runner's plugins, the folder of the
// running program and the application-support folder.

#include "engine/plugins/plugins.h"

#include <string>
#include <vector>

namespace qv {

class Platform {
public:
    // Set once by the entry (tests set their own).
    static void init(engine::Plugins plugins, std::string exeDir, std::vector<std::string> args);

    static engine::Plugins& plugins();
    static const std::string& exeDir();
    static const std::vector<std::string>& arguments();
    // Where bundled assets lie: asset key "assets/x" is the file assetsRoot() + "/assets/x".
    static std::string assetsRoot();
    // $XDG_DATA_HOME/<application id>; not created here.
    static std::string applicationSupportDir();
};

} // namespace qv
