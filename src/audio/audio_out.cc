/*
 * Keeps one process-wide player override in a function-local static; player() returns it when set,
 * else the platform plugins' audio player.
 */
#include "src/audio/audio_out.h"

#include "src/platform.h"

namespace qv {

namespace {
std::shared_ptr<engine::AudioPlayer>& overridden() {
    static std::shared_ptr<engine::AudioPlayer> player;
    return player;
}
} // namespace

void AudioOut::set(std::shared_ptr<engine::AudioPlayer> player) {
    overridden() = std::move(player);
}

std::shared_ptr<engine::AudioPlayer> AudioOut::player() {
    if (auto& p = overridden())
        return p;
    return Platform::plugins().audio;
}

} // namespace qv
