#pragma once
// Registration functions of the runner's native plugins.

#include "engine/plugins/registry.h"

void audio_player_plugin_register_with_registrar(qv::engine::PluginRegistrar* registrar);
void file_selector_plugin_register_with_registrar(qv::engine::PluginRegistrar* registrar);
void time_zone_plugin_register_with_registrar(qv::engine::PluginRegistrar* registrar);
void url_launcher_plugin_register_with_registrar(qv::engine::PluginRegistrar* registrar);

// Registers all four, in their fixed order.
void register_plugins(qv::engine::PluginRegistry* registry);
