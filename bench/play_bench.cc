// Practice: choosing the next question of an adaptive round over a 500-item section (target
// 1 ms). Each iteration times one next() on a full pool; median_ms is the median of those.
#include "src/play/adaptive.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Analogies with object pictures drawn from a library of 200, difficulties 1 to 9; a fifth of
// them answered before.
std::vector<qv::Item> section(int count) {
    std::vector<qv::Item> items;
    for (int i = 0; i < count; ++i) {
        auto pic = [&](int k) {
            return "obj/thing" + std::to_string((i * 7 + k * 13) % 200) + ".svg";
        };
        qv::Item it;
        it.id = "item-" + std::to_string(i);
        it.level = "7";
        it.subtest = "picture_analogies";
        it.difficulty = 1 + i % 9;
        it.choices = {{"A", std::nullopt, pic(3), std::nullopt},
                      {"B", std::nullopt, pic(4), std::nullopt},
                      {"C", std::nullopt, pic(5), std::nullopt}};
        it.answer = "A";
        it.extra["layout"] = {{"type", "matrix2x2"}, {"cells", {pic(0), pic(1), pic(2), nullptr}}};
        items.push_back(std::move(it));
    }
    return items;
}

void BM_AdaptiveNext500(benchmark::State& state) {
    const auto items = section(500);
    std::set<std::string> answered;
    for (int i = 0; i < 500; i += 5)
        answered.insert("item-" + std::to_string(i));
    const auto prefer = [](const qv::Item& it) { return it.difficulty % 2 == 0; };
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        qv::AdaptiveRound round(items, prefer, answered, 5);
        // A few served already, so the picture and pair terms have something to compare.
        for (int n = 0; n < 5; ++n)
            round.next();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(round.next());
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2] * 1e3;
}
BENCHMARK(BM_AdaptiveNext500)->Unit(benchmark::kMicrosecond)->Iterations(300);

} // namespace

BENCHMARK_MAIN();
