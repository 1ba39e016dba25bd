#pragma once
// What the engine hands to appcore's entry. Values are copied; appcore owns its copies.

#include "engine/plugins/registry.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace qv::engine {

struct AppcoreContext {
    std::vector<std::string> arguments; // after the program name
    std::string exeDir;                 // the running executable's folder
    GtkWidget* host = nullptr;          // the container appcore fills (a GtkBin)
    Plugins plugins;
};

using AppcoreMain = void (*)(const AppcoreContext* context);
inline constexpr const char* appcoreEntryName = "appcore_main";

} // namespace qv::engine
