#pragma once
// appcore's way to the audio playback plugin. The entry hands over the runner's player (through
// the platform's plugins); tests set a fake or the real GStreamer player here.

#include "engine/plugins/audio_player.h"

#include <memory>

namespace qv {

class AudioOut {
public:
    // Overrides the platform's player for this process; null goes back to the platform's.
    static void set(std::shared_ptr<engine::AudioPlayer> player);
    // The player to use; null when the process has none (then nothing can be heard).
    static std::shared_ptr<engine::AudioPlayer> player();
};

} // namespace qv
