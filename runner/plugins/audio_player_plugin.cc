// Audio playback on GStreamer.
#include "runner/plugins/gst_audio_player.h"
#include "runner/plugins/plugins.h"

// Fills the registry's audio slot with a new GStreamer player, replacing any earlier one.
void audio_player_plugin_register_with_registrar(qv::engine::PluginRegistrar* registrar) {
    registrar->plugins().audio = std::make_shared<qv::runner::GstAudioPlayer>();
}
