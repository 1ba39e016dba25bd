#pragma once
// Speech synthesis with flite's cmu_us_slt voice. flite is not thread-safe, so one worker
// thread does all synthesis for the process. Audio streams back to the main loop in chunks as it
// is made, preceded by the word timings, so playback can start before the sentence is done.

#include "engine/async/task.h"
#include "engine/async/worker.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// A word and when it is heard; offsets are characters (not bytes) of the text given to speak.
struct SpokenWord {
    std::int64_t startMs = 0;
    int start = 0;
    int end = 0;
    std::string word;
};

// Text folded to ASCII for the synthesiser, with each ASCII byte's character offset in the
// original (one more entry at the end: the original's length).
struct FoldedText {
    std::string ascii;
    std::vector<int> offsets;
};
FoldedText foldToAscii(std::string_view utf8);

// The main-loop side of one synthesis. Cancelling makes the worker stop early and drops
// whatever it still sends.
class SpeechStream {
public:
    std::function<void(int sampleRate, std::vector<SpokenWord> words)> onBegin;
    std::function<void(std::vector<std::int16_t> samples, bool last)> onChunk;

    void cancel() { _cancelled = true; }
    bool cancelled() const { return _cancelled; }

private:
    std::atomic<bool> _cancelled{false};
};

class FliteSynth {
public:
    static FliteSynth& shared();

    // Synthesises text at the given duration stretch (1 is natural, larger is slower). The
    // stream's onBegin and onChunk run on the main loop before this completes; the result is
    // the number of samples made (0 when there was nothing to say).
    Task<std::size_t> speak(std::string text, double stretch, std::shared_ptr<SpeechStream> stream);

private:
    Worker _worker;
};

} // namespace qv
