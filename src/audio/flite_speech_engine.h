#pragma once
// The device's speech engine: flite synthesis streamed into the audio player. Word progress
// follows the position the player reports, so the highlighted word keeps to what is heard.

#include "engine/async/scope.h"
#include "src/audio/flite_synth.h"
#include "src/audio/speech_engine.h"

#include <glib.h>

#include <memory>

namespace qv {

namespace engine {
class AudioPlayer;
}

class FliteSpeechEngine : public SpeechEngine {
public:
    FliteSpeechEngine();
    ~FliteSpeechEngine() override;

    void setLanguage(std::string locale) override { _locale = std::move(locale); }
    void setRate(double rate) override;
    void setHandlers(Handlers handlers) override { _handlers = std::move(handlers); }
    void speak(std::string text) override;
    Task<void> stop() override;

    // The words of the utterance last spoken, with their times (for measurements).
    const std::vector<SpokenWord>& words() const { return _words; }
    // The player's position of what is heard now; -1 when nothing plays.
    std::int64_t positionMs() const;

private:
    Task<void> _synthesise(std::string text, unsigned utterance,
                           std::shared_ptr<SpeechStream> stream);
    void _ensurePlayer();
    void _advance(std::int64_t positionMs);
    void _watchNextWord(std::int64_t positionMs);
    void _cancelWatch();
    void _finished();
    void _failed(std::string message);
    void _later(std::function<void()> fn);

    std::string _locale = "en-US";
    double _stretch = 1.0;
    Handlers _handlers;
    std::shared_ptr<engine::AudioPlayer> _player;
    int _playerId = 0;
    // Raised by every speak and stop; events of an older utterance are dropped.
    unsigned _utterance = 0;
    std::shared_ptr<SpeechStream> _stream;
    std::string _text;
    int _length = 0;
    std::vector<SpokenWord> _words;
    std::size_t _next = 0; // the first word not yet announced
    bool _streaming = false;
    guint _watch = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    TaskScope _scope;
};

} // namespace qv
