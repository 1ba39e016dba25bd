#pragma once
// The device voice: the platform's speech engine saying the speakable form of a text, with
// word progress. An engine that never reports completion is waited for only so long.

#include "src/audio/completion.h"
#include "src/audio/read_aloud.h"
#include "src/audio/speech_engine.h"

#include <functional>
#include <memory>

namespace qv {

class DeviceReadAloud : public ReadAloud {
public:
    // Without an engine, flite is set up at the first say.
    DeviceReadAloud(std::string locale, double rate, std::unique_ptr<SpeechEngine> engine = {});
    ~DeviceReadAloud() override;

    Task<void> say(std::string text) override;
    Task<void> stop() override;
    std::optional<std::string> saying() const override { return _saying; }
    double progress() const override { return _progress; }

    const std::string locale;
    const double rate;

    // How long an utterance of this speakable text is waited for at most.
    static unsigned timeoutMs(const std::string& spoken);
    // The engine once set up (null before the first say).
    SpeechEngine* engine() const { return _ready ? _engine.get() : nullptr; }

private:
    struct Pending {
        Completion done;
        bool completed = false; // by the engine, not quieted or timed out
    };

    // Ends a say whose frame was destroyed before it ended (the scope that awaited it went):
    // unless a newer say owns the voice, silences it and clears saying and progress.
    struct Dropped {
        DeviceReadAloud* voice;
        unsigned say;
        bool ended = false;
        ~Dropped() {
            if (!ended)
                voice->_dropped(say);
        }
    };

    void _init();
    void _finish();
    void _dropped(unsigned say);
    Task<void> _quiet();
    void _setSaying(std::optional<std::string> value);
    void _setProgress(double value);

    std::unique_ptr<SpeechEngine> _engine;
    bool _ready = false;
    std::shared_ptr<Pending> _pending;
    unsigned _says = 0;
    std::optional<std::string> _saying;
    double _progress = 0;
};

} // namespace qv
