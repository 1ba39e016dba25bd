/*
 * Keeps the platform values in one function-local static State. Platform::init replaces it whole,
 * and the static getters read it; before init they return empty values.
 */
#include "src/platform.h"

#include "qv/build_config.h"

#include <glib.h>

namespace qv {

namespace {
struct State {
    engine::Plugins plugins;
    std::string exeDir;
    std::vector<std::string> args;
};
State& state() {
    static State s;
    return s;
}
} // namespace

void Platform::init(engine::Plugins plugins, std::string exeDir, std::vector<std::string> args) {
    // A later call replaces all three values at once.
    state() = State{std::move(plugins), std::move(exeDir), std::move(args)};
}

engine::Plugins& Platform::plugins() {
    return state().plugins;
}
const std::string& Platform::exeDir() {
    return state().exeDir;
}
const std::vector<std::string>& Platform::arguments() {
    return state().args;
}
std::string Platform::assetsRoot() {
    return state().exeDir + "/data";
}

std::string Platform::applicationSupportDir() {
    // The user data folder from GLib, followed by the build's application id. Nothing is created
    // on disk.
    return std::string(g_get_user_data_dir()) + "/" + build::appId;
}

} // namespace qv
