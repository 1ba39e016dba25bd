/*
 * Resolves the executable's folder through the /proc/self/exe link, and adds a font folder to
 * fontconfig's current configuration as application fonts.
 */
#include "engine/engine_project.h"

#include <fontconfig/fontconfig.h>
#include <glib.h>

namespace qv::engine {

EngineProject::EngineProject(std::string exeDir) : exeDir_(std::move(exeDir)) {}

std::string EngineProject::executableDir() {
    gchar* exe = g_file_read_link("/proc/self/exe", nullptr);
    if (!exe)
        return {};
    gchar* dir = g_path_get_dirname(exe);
    std::string out = dir;
    g_free(dir);
    g_free(exe);
    return out;
}

bool registerFonts(const std::string& dir) {
    FcConfig* config = FcConfigGetCurrent();
    // False when fontconfig has no current configuration or refuses the folder.
    return config && FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(dir.c_str()));
}

} // namespace qv::engine
