/*
 * Registers each of the runner's four native plugins under its name. Each registration function
 * gets its own registrar, which is released at the end of its block right after the call.
 */
#include "runner/plugins/plugins.h"

void register_plugins(qv::engine::PluginRegistry* registry) {
    {
        auto registrar = registry->registrarForPlugin("AudioPlayerPlugin");
        audio_player_plugin_register_with_registrar(registrar.get());
    }
    {
        auto registrar = registry->registrarForPlugin("FileSelectorPlugin");
        file_selector_plugin_register_with_registrar(registrar.get());
    }
    {
        auto registrar = registry->registrarForPlugin("TimeZonePlugin");
        time_zone_plugin_register_with_registrar(registrar.get());
    }
    {
        auto registrar = registry->registrarForPlugin("UrlLauncherPlugin");
        url_launcher_plugin_register_with_registrar(registrar.get());
    }
}
