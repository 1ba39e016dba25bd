#pragma once
// The pack's human recordings: a text is played from one clip of its whole speakable sentence,
// or from a clip of its body followed by a shared clip of its closing answer sentence. Texts
// without clips, and clips that cannot be played at all, go to the device voice.

#include "src/audio/completion.h"
#include "src/audio/device_read_aloud.h"
#include "src/audio/read_aloud.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qv {

class ContentPack;
namespace engine {
class AudioPlayer;
}

class ClipReadAloud : public ReadAloud {
public:
    ClipReadAloud(std::shared_ptr<const ContentPack> pack, std::shared_ptr<DeviceReadAloud> device,
                  double rate);
    ~ClipReadAloud() override;

    Task<void> say(std::string text) override;
    Task<void> stop() override;
    // Its own while it plays a clip, else the device voice's.
    std::optional<std::string> saying() const override;
    double progress() const override;

    bool canSay(const std::string& text) const { return clipsFor(text).has_value(); }
    std::optional<std::vector<std::string>> clipsFor(const std::string& text) const;
    std::optional<std::string> clipFor(const std::string& text) const;

    // Clips play at their natural speed at the default rate 0.45, within 0.6 to 1.4 times.
    static double playbackRate(double rate);
    // How long a clip may take to start playing before it counts as failed.
    static constexpr unsigned startLimitMs = 15000;
    // How long a started clip may play past its duration, or at all when that is unknown.
    static constexpr unsigned clipSlackMs = 5000;
    static constexpr unsigned clipLimitMs = 600000;

    const std::shared_ptr<const ContentPack> pack;
    const std::shared_ptr<DeviceReadAloud> device;
    const double rate;

private:
    // Ends a say whose frame was destroyed before it ended (the scope that awaited it went):
    // unless a newer say or a stop has taken over, the clip stops and saying and progress clear.
    struct Dropped {
        ClipReadAloud* voice;
        unsigned generation;
        bool ended = false;
        ~Dropped() {
            if (!ended)
                voice->_dropped(generation);
        }
    };

    void _dropped(unsigned g);
    Task<void> _playClips(std::string text, std::vector<std::string> clips, unsigned g,
                          bool* started);
    std::string _source(const std::string& path) const;
    void _makePlayer();
    void _setSaying(std::optional<std::string> value);
    void _setProgress(double value);
    bool _current(unsigned g) const { return g == _generation; }

    double _playbackRate = 1.0;
    std::shared_ptr<engine::AudioPlayer> _player;
    int _playerId = 0;
    unsigned _generation = 0;
    std::optional<std::string> _saying;
    double _progress = 0;
    // The clip now playing: its start, its completion, its duration and who follows it.
    std::shared_ptr<Completion> _clipStarted;
    std::shared_ptr<Completion> _clipDone;
    std::int64_t _durationMs = -1;
    std::function<void(std::int64_t)> _onPosition;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    sigc::connection _deviceSaying;
    sigc::connection _deviceProgress;
};

} // namespace qv
