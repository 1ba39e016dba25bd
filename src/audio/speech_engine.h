#pragma once
// A text-to-speech engine as the device voice uses it: language, rate, speak, stop, and
// completion, error and word-progress notifications. Notifications arrive on the main loop,
// never inside the call that caused them, and only for the utterance last spoken.

#include "engine/async/task.h"

#include <functional>
#include <string>

namespace qv {

class SpeechEngine {
public:
    struct Handlers {
        std::function<void()> completed;
        std::function<void(std::string message)> error;
        // The spoken text and the character offsets (not bytes) of the word now heard.
        std::function<void(const std::string& text, int start, int end, const std::string& word)>
            progress;
    };

    virtual ~SpeechEngine() = default;
    virtual void setLanguage(std::string locale) = 0;
    // The speech rate setting; 0.45 is natural speed.
    virtual void setRate(double rate) = 0;
    virtual void setHandlers(Handlers handlers) = 0;
    // Starts speaking, replacing whatever was being spoken.
    virtual void speak(std::string text) = 0;
    virtual Task<void> stop() = 0;
};

} // namespace qv
