#pragma once
// The audio playback plugin on GStreamer playbin: clips from files and web addresses, speech
// from PCM in memory (appsrc), rate changes without a change of pitch (scaletempo). The sink
// comes from QUORVIK_AUDIO_SINK (a bin description) when set, so tests run without a sound
// device.

#include "engine/plugins/audio_player.h"

#include <map>
#include <memory>

namespace qv::runner {

class GstAudioPlayer : public engine::AudioPlayer {
public:
    GstAudioPlayer();
    ~GstAudioPlayer() override;

    int create(Events events) override;
    void dispose(int player) override;
    void playUri(int player, std::string uri) override;
    void playPcm(int player, std::vector<std::int16_t> samples, int sampleRate) override;
    void beginPcm(int player, int sampleRate) override;
    void pushPcm(int player, std::vector<std::int16_t> samples, bool last) override;
    void stop(int player) override;
    void setRate(int player, double rate) override;
    std::int64_t positionMs(int player) override;

    struct Player;

private:
    Player* find(int player);

    std::map<int, std::shared_ptr<Player>> players_;
    int next_ = 1;
};

} // namespace qv::runner
