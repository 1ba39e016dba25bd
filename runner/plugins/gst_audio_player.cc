#include "runner/plugins/gst_audio_player.h"

namespace qv::runner {

// Replaced by the GStreamer implementation.
struct GstAudioPlayer::Player {
    Events events;
};

GstAudioPlayer::GstAudioPlayer() = default;
GstAudioPlayer::~GstAudioPlayer() = default;

int GstAudioPlayer::create(Events events) {
    int id = next_++;
    players_[id] = std::make_unique<Player>(Player{std::move(events)});
    return id;
}
void GstAudioPlayer::dispose(int player) {
    players_.erase(player);
}
void GstAudioPlayer::playUri(int player, std::string) {
    auto it = players_.find(player);
    if (it != players_.end() && it->second->events.error)
        it->second->events.error("Audio playback is not available");
}
void GstAudioPlayer::playPcm(int player, std::vector<std::int16_t>, int) {
    playUri(player, {});
}
void GstAudioPlayer::stop(int) {}
void GstAudioPlayer::setRate(int, double) {}
std::int64_t GstAudioPlayer::positionMs(int) {
    return 0;
}

} // namespace qv::runner
