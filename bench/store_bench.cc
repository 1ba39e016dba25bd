// Household data: recording an answer with 20,000 already stored (main-thread time and time
// until it is durable in the preferences store and the safe copy), and loading a household of
// three children with 5,000 answers each.

#include "src/app_state.h"
#include "src/content/asset_bundle.h"
#include "src/content/content_pack.h"
#include "tests/support/temp_dir.h"

#include <benchmark/benchmark.h>
#include <glib.h>
#include <time.h>

#include <algorithm>
#include <chrono>

using namespace qv;
using namespace std::chrono;
using qv::testing::writeFile;

namespace {

// CPU time of the calling thread only, so time spent asleep in poll is not counted; 2 s and
// 500,000,000 ns give 2500 ms.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Runs the main loop until the task ends; the loop sleeps in poll while the workers write.
template <class T> StoredResult<T> run(Task<T> task) {
    std::optional<StoredResult<T>> out;
    std::exception_ptr error;
    TaskScope scope;
    // The wrapper coroutine stores either the task's result or its exception, so that run can end
    // the loop on either and rethrow on the caller's side.
    scope.spawn(
        [](Task<T> t, std::optional<StoredResult<T>>* o, std::exception_ptr* e) -> Task<void> {
            try {
                if constexpr (std::is_void_v<T>) {
                    co_await t;
                    o->emplace();
                } else {
                    o->emplace(co_await t);
                }
            } catch (...) {
                *e = std::current_exception();
            }
        }(std::move(task), &out, &error));
    // Each iteration blocks until some source is ready, and the flags are checked only after one
    // returns.
    while (!out && !error)
        g_main_context_iteration(nullptr, TRUE);
    if (error)
        std::rethrow_exception(error);
    return std::move(*out);
}

struct Household {
    qv::testing::TempDir scratch;
    // Initialised after scratch because it is declared after it, so the temporary directory exists
    // before its path is read.
    std::string dir = scratch.path();
    std::string slug = PackLibrary::slugFor("cogat", "2");

    Household() {
        // The bundled index lists no packs, so the library's only pack is the shipped one named in
        // the shipped index.
        writeFile(dir + "/data/assets/packs/index.json", R"({"packs": []})");
        writeFile(dir + "/shipped/index.json", Json{{"packs", {{{"slug", slug}}}}}.dump());
        Json section = {{"key", "s1"},       {"name", "S"},     {"battery", "verbal"},
                        {"directions", "d"}, {"measures", "m"}, {"items", {"i1"}}};
        Item item;
        item.id = "i1";
        item.level = "8";
        item.subtest = "s1";
        item.choices = {Choice{"a", "A", std::nullopt, std::nullopt}};
        item.answer = "a";
        writeFile(
            dir + "/shipped/" + slug + "/pack.json",
            Json{{"slug", slug}, {"title", "T"}, {"grade", "2"}, {"sections", {section}}}.dump());
        writeFile(dir + "/shipped/" + slug + "/items.json", Json::array({item.toJson()}).dump());
        writeFile(dir + "/shipped/" + slug + "/images.json", "{}");
    }
    // Each call builds a fresh AppState over the same files, so what one state stored reaches the
    // next only through the safe copy and the preferences file.
    std::unique_ptr<AppState> open() const {
        auto bundle = std::make_shared<AssetBundle>(dir + "/data");
        auto library = run(PackLibrary::open(bundle, dir + "/shipped", dir + "/downloads"));
        auto store = run(LocalStore::open(dir + "/support/household-safe-copy.json",
                                          dir + "/support/preferences.sqlite3"));
        return std::make_unique<AppState>(
            std::move(library), std::move(store), std::make_unique<NoReminders>(),
            std::make_unique<AppUpdates>(std::make_unique<NoUpdater>()));
    }
    // Children c0, c1, ... with `answers` stored answers each.
    void fill(int children, int answers) const {
        auto state = open();
        for (int c = 0; c < children; ++c) {
            ChildProfile p;
            p.id = newId();
            p.nickname = "Kid";
            p.avatar = "fox";
            p.grade = "2";
            p.test = "cogat";
            p.createdAt = system_clock::now();
            // The child is saved before its answers, and all of its answers are then added in one
            // batch.
            run(state->store().saveChild(p));
            std::vector<Attempt> list;
            for (int i = 0; i < answers; ++i) {
                Attempt a;
                a.id = newId();
                a.childId = p.id;
                a.pack = slug;
                a.itemId = "picture_analogies-" + std::to_string(i % 400);
                a.section = "picture_analogies";
                a.chosen = "c";
                a.correct = i % 3 != 0;
                a.ms = 4000 + i % 9000;
                // Answer i is dated i minutes back, so 20,000 answers reach back about 333 hours.
                a.answeredAt = system_clock::now() - seconds(i * 60);
                list.push_back(a);
            }
            run(state->store().addAttempts(list));
        }
    }
};

void BM_AppStateRecord(benchmark::State& st) {
    Household home;
    home.fill(1, 20000);
    auto state = home.open();
    // Loading and choosing the child with 20,000 answers happen before the loop, so only record is
    // timed.
    run(state->loadHousehold());
    run(state->choose(state->children()[0]));
    std::vector<double> cpu, durable, firstSlice;
    for (auto _ : st) {
        double cpu0 = threadCpuMs();
        auto t0 = steady_clock::now();
        bool done = false;
        {
            TaskScope scope;
            scope.spawn([](AppState* s, bool* d) -> Task<void> {
                co_await s->record("b", true, "i1", "s1", milliseconds(3456));
                *d = true;
            }(state.get(), &done));
            // Taken as soon as spawn returns, before the loop is run, so it covers only what
            // record does before it first gives the loop control.
            firstSlice.push_back(duration<double, std::milli>(steady_clock::now() - t0).count());
            while (!done)
                g_main_context_iteration(nullptr, TRUE);
        }
        double wall = duration<double, std::milli>(steady_clock::now() - t0).count();
        // Wall time includes waiting for the workers to write; CPU time is only the main thread's
        // share of it.
        cpu.push_back(threadCpuMs() - cpu0);
        durable.push_back(wall);
        // Manual time is given in seconds.
        st.SetIterationTime(wall / 1000);
    }
    // Sorts a copy and takes index min(size−1, floor(q·size)); with 100 samples q 0.5 gives index
    // 50, 0.95 gives 95, and 1.0 gives 100, clamped to 99, the maximum.
    auto stat = [](std::vector<double> v, double q) {
        std::sort(v.begin(), v.end());
        return v[std::min(v.size() - 1, std::size_t(q * double(v.size())))];
    };
    st.counters["main_ms_p50"] = stat(cpu, 0.5);
    st.counters["main_ms_max"] = stat(cpu, 1.0);
    st.counters["first_slice_ms_max"] = stat(firstSlice, 1.0);
    st.counters["durable_ms_p50"] = stat(durable, 0.5);
    st.counters["durable_ms_p95"] = stat(durable, 0.95);
    st.counters["durable_ms_max"] = stat(durable, 1.0);
    st.counters["stored"] = double(state->attempts().size());
}
BENCHMARK(BM_AppStateRecord)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

// Start: open the store (reading every row), make the state, load settings and children.
void BM_HouseholdLoad(benchmark::State& st) {
    Household home;
    home.fill(3, 5000);
    int copyReads = 0;
    for (auto _ : st) {
        auto t0 = steady_clock::now();
        // Opening the store sits inside the timed span, so reading every row is counted.
        auto state = home.open();
        run(state->loadHousehold());
        st.SetIterationTime(duration<double>(steady_clock::now() - t0).count());
        benchmark::DoNotOptimize(state->children().size());
        copyReads += state->store().copyReadAtOpen() ? 1 : 0;
    }
    // Openings that read the safe copy: only the one after the first, whose state went before
    // its unawaited settings write (the first start's date) had noted its copy.
    st.counters["copy_reads"] = copyReads;
}
BENCHMARK(BM_HouseholdLoad)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// After the load, the profile picker reads every child's answers and choosing one reads them
// again; both decode 5,000 stored answers per child.
void BM_ChooseChildOf5000(benchmark::State& st) {
    Household home;
    home.fill(3, 5000);
    auto state = home.open();
    run(state->loadHousehold());
    for (auto _ : st) {
        auto t0 = steady_clock::now();
        // Every iteration chooses the same child, the second of three, decoding its 5,000 answers
        // each time.
        run(state->choose(state->children()[1]));
        st.SetIterationTime(duration<double>(steady_clock::now() - t0).count());
    }
}
BENCHMARK(BM_ChooseChildOf5000)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
