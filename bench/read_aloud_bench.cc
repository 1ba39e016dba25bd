// The device voice: time from say to the first sound of a 20-word sentence, how far the
// highlighted word trails the audio position, and how quickly stop silences it. Sound goes to
// QUORVIK_AUDIO_SINK (default here "fakesink sync=true", which plays in real time).

#include "engine/async/scope.h"
#include "runner/plugins/gst_audio_player.h"
#include "src/audio/audio_out.h"
#include "src/audio/device_read_aloud.h"
#include "src/audio/flite_speech_engine.h"

#include <benchmark/benchmark.h>
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>

using namespace qv;
using Clock = std::chrono::steady_clock;

namespace {

const std::string twentyWords = "The quick brown fox jumps over the lazy dog while seven happy "
                                "children count shiny apples in the sunny garden.";

// The real player, noting when each play is first heard.
class TimedPlayer : public runner::GstAudioPlayer {
public:
    int create(Events events) override {
        auto inner = events.started;
        events.started = [this, inner] {
            startedAt = Clock::now();
            if (inner)
                inner();
        };
        return GstAudioPlayer::create(std::move(events));
    }
    void beginPcm(int player, int sampleRate) override {
        beganAt = Clock::now();
        GstAudioPlayer::beginPcm(player, sampleRate);
    }
    Clock::time_point startedAt{};
    Clock::time_point beganAt{};
};

void pumpUntil(const std::function<bool()>& done, int limitMs = 30000) {
    auto end = Clock::now() + std::chrono::milliseconds(limitMs);
    while (!done() && Clock::now() < end)
        if (!g_main_context_iteration(nullptr, FALSE))
            g_usleep(200);
}

Task<void> sayThenMark(std::shared_ptr<ReadAloud> voice, std::string text, bool* done) {
    co_await voice->say(text);
    *done = true;
}

std::shared_ptr<TimedPlayer> player() {
    static auto p = [] {
        setenv("QUORVIK_AUDIO_SINK", "fakesink sync=true", 0);
        auto made = std::make_shared<TimedPlayer>();
        AudioOut::set(made);
        return made;
    }();
    return p;
}

void BM_SayToFirstSound(benchmark::State& state) {
    auto timed = player();
    auto voice = std::make_shared<DeviceReadAloud>("en-US", 0.45);
    TaskScope scope;
    bool warm = false;
    double synth = 0;
    int n = 0;
    for (auto _ : state) {
        if (!warm) {
            // The first say also loads the voice and makes the player; measured separately.
            bool done = false;
            auto t0 = Clock::now();
            timed->startedAt = {};
            scope.spawn(sayThenMark(voice, twentyWords, &done));
            pumpUntil([&] { return timed->startedAt != Clock::time_point{}; });
            state.counters["first_say_ms"] =
                std::chrono::duration<double, std::milli>(timed->startedAt - t0).count();
            scope.spawn(voice->stop());
            pumpUntil([&] { return done; });
            warm = true;
        }
        bool done = false;
        timed->startedAt = {};
        auto t0 = Clock::now();
        scope.spawn(sayThenMark(voice, twentyWords, &done));
        pumpUntil([&] { return timed->startedAt != Clock::time_point{}; });
        state.SetIterationTime(std::chrono::duration<double>(timed->startedAt - t0).count());
        synth += std::chrono::duration<double, std::milli>(timed->beganAt - t0).count();
        ++n;
        // Let some of it be heard, then measure how soon stop ends the say.
        pumpUntil([] { return false; }, 300);
        auto s0 = Clock::now();
        scope.spawn(voice->stop());
        pumpUntil([&] { return done; });
        state.counters["stop_to_end_ms"] =
            std::chrono::duration<double, std::milli>(Clock::now() - s0).count();
    }
    // The share of it spent before the first synthesised samples reached the player.
    state.counters["say_to_samples_ms"] = n ? synth / n : 0;
}
BENCHMARK(BM_SayToFirstSound)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_HighlightLag(benchmark::State& state) {
    player();
    auto voice = std::make_shared<DeviceReadAloud>("en-US", 0.45);
    double worst = 0, sum = 0;
    int count = 0;
    for (auto _ : state) {
        // Each change of progress, with the audio position at that moment.
        std::vector<std::pair<double, std::int64_t>> changes;
        sigc::connection connection = voice->signalProgress().connect([&] {
            auto* engine = static_cast<FliteSpeechEngine*>(voice->engine());
            changes.push_back({voice->progress(), engine ? engine->positionMs() : -1});
        });
        bool done = false;
        TaskScope scope;
        scope.spawn(sayThenMark(voice, twentyWords, &done));
        pumpUntil([&] { return done; });
        connection.disconnect();
        auto* engine = static_cast<FliteSpeechEngine*>(voice->engine());
        double length = double(g_utf8_strlen(twentyWords.c_str(), -1));
        for (const SpokenWord& w : engine->words()) {
            // The first change that highlights this word (or a later one).
            auto it = std::find_if(changes.begin(), changes.end(), [&](auto& c) {
                return c.first * length >= w.end - 1e-9 && c.second >= 0;
            });
            if (it == changes.end())
                continue;
            double lag = double(it->second - w.startMs);
            worst = std::max(worst, lag);
            sum += lag;
            ++count;
        }
    }
    state.counters["worst_lag_ms"] = worst;
    state.counters["mean_lag_ms"] = count ? sum / count : 0;
    state.counters["words"] = double(count) / double(state.iterations());
}
BENCHMARK(BM_HighlightLag)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
