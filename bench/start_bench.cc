// The start sequence on a realistic device: every shipped pack beside the program and three
// children with 5,000 answers each.

#include "src/app_state.h"
#include "src/data/models.h"
#include "src/start.h"
#include "tests/support/run_sync.h"

#include <benchmark/benchmark.h>
#include <glib.h>

#include <filesystem>
#include <fstream>

using namespace qv;
namespace fs = std::filesystem;

namespace {

struct Device {
    fs::path root;
    StartPaths paths;
    std::size_t packs = 0;

    Device() {
        // g_dir_make_tmp fills in the XXXXXX and creates the directory, so each Device gets its
        // own tree, and the destructor's remove_all deletes it again.
        root = fs::path(g_dir_make_tmp("qv-start-bench-XXXXXX", nullptr));
        paths.supportDir = (root / "support").string();
        paths.exeDir = (root / "bin").string();
        // The real shipped data of this build, linked in place.
        const fs::path data = fs::path(QV_BENCH_DATA_DIR);
        fs::create_directories(root / "bin");
        // Through the symlink, exeDir/data reaches the build's shipped data without copying it, so
        // the start finds every shipped pack beside the program.
        fs::create_directory_symlink(data, root / "bin/data");
        // The pack count only feeds the "packs" counter; if the index is absent it stays 0 and the
        // benchmark still runs.
        if (fs::exists(data / "packs/index.json"))
            packs = Json::parse(std::ifstream(data / "packs/index.json"))["packs"].size();
        // Called after the paths are set, because the safe copy is written into paths.supportDir.
        seedHousehold();
    }
    ~Device() { fs::remove_all(root); }

    // Writes one JSON object whose values are themselves dumped JSON strings: "qv.children.v1"
    // holds the three children, and each "qv.attempts.v1.<child id>" holds that child's 5,000
    // answers.
    void seedHousehold() {
        Json children = Json::array();
        Json copy = Json::object();
        const char* grades[] = {"K", "3", "6"};
        const char* tests[] = {"cogat", "olsat", "nnat"};
        for (int c = 0; c < 3; ++c) {
            std::string id = newId();
            children.push_back(Json{{"id", id},
                                    {"nickname", "Child " + std::to_string(c + 1)},
                                    {"avatar", "fox"},
                                    {"grade", grades[c]},
                                    {"test", tests[c]},
                                    {"created_at", "2026-01-02T03:04:05.000Z"}});
            Json attempts = Json::array();
            // Item ids cycle through 600 values, two answers in three are correct (i % 3 != 0),
            // and ms runs from 4000 to 12999.
            for (int i = 0; i < 5000; ++i)
                attempts.push_back(Json{{"id", newId()},
                                        {"child_id", id},
                                        {"pack", "cogat-l5-6"},
                                        {"item_id", "item-" + std::to_string(i % 600)},
                                        {"section", "number_series"},
                                        {"chosen", "A"},
                                        {"correct", i % 3 != 0},
                                        {"ms", 4000 + i % 9000},
                                        {"answered_at", "2026-11-20T10:00:00.000Z"}});
            copy["qv.attempts.v1." + id] = attempts.dump();
        }
        copy["qv.children.v1"] = children.dump();
        fs::create_directories(paths.supportDir);
        std::ofstream(paths.supportDir + "/household-safe-copy.json") << copy.dump();
    }
};

void BM_StartSequence(benchmark::State& st) {
    // Nothing on the network answers: the refresh and the update check fail at once.
    g_setenv("QUORVIK_PACK_BASE", "http://127.0.0.1:9/packs/", TRUE);
    // TRUE overwrites any value already in the environment, so every run uses these unreachable
    // bases.
    g_setenv("QUORVIK_SITE_BASE", "http://127.0.0.1:9", TRUE);
    Device device;
    // Kept outside the loop so the timed starts find the household already in the store rather
    // than measuring the first restore.
    testing::runSync(_start(device.paths)); // restores the household into the store once
    for (auto _ : st) {
        // The state is destroyed at the end of each loop body, after timing resumes, so its
        // teardown is counted in the iteration time.
        auto state = testing::runSync(_start(device.paths));
        benchmark::DoNotOptimize(state.get());
        st.PauseTiming();
        testing::pumpFor(20); // let the refresh and the update check finish
        st.ResumeTiming();
    }
    st.counters["packs"] = double(device.packs);
    st.counters["children"] = 3;
}
BENCHMARK(BM_StartSequence)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();
