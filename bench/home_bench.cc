// The home screen under load, over a household with a 30-section pack. Needs a display: run
// under xvfb-run.
//   BM_HomeUpdate: the rebuild after an answer is recorded (the page updates in place);
//   BM_HomeStructure: the rebuild after a change of the page's cards (a saved question comes
//     or goes), which builds the page anew; both as the time of rebuild() plus the layout and
//     paint of the next frame (frame_ms), with median and worst.
//   BM_TapToHome: from choosing a child (what tapping the child's card does) to the home
//     screen's first painted frame.
//   BM_HomeMemory: resident memory with the home screen shown and the pack open, against the
//     process before anything of the application was made.
#include "src/app_scope.h"
#include "src/home/home_screen.h"
#include "src/quorvik_app.h"
#include "src/ui/navigator.h"
#include "src/ui/theme_controller.h"
#include "tests/support/household.h"
#include "tests/support/run_sync.h"

#include <benchmark/benchmark.h>
#include <gtkmm.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

using namespace qv;
using namespace qv::testing;
using Clock = std::chrono::steady_clock;

namespace {

double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double startMb = 0;

// Waits for the window's next painted frame.
double untilPainted(Gtk::Window& window) {
    bool painted = false;
    auto clock = window.get_frame_clock();
    auto id = g_signal_connect_swapped(clock->gobj(), "after-paint",
                                       G_CALLBACK(+[](bool* p) { *p = true; }), &painted);
    const auto start = Clock::now();
    window.queue_draw();
    pumpUntil([&] { return painted; }, 5000);
    g_signal_handler_disconnect(clock->gobj(), id);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A household whose child has a 30-section pack with a few answers.
struct BigHousehold {
    BigHousehold() {
        std::vector<TestSection> sections;
        for (int i = 0; i < 30; ++i)
            sections.push_back(TestSection{
                "section_" + std::to_string(i), "Section number " + std::to_string(i + 1),
                i % 3 == 0 ? "verbal" : (i % 3 == 1 ? "quantitative" : "nonverbal"), 10,
                "s" + std::to_string(i) + "-"});
        home.withPack("cogat", "2", sections);
        home.withChild(testChild("c1"));
        state = home.openLoaded();
    }
    TestHousehold home;
    std::unique_ptr<AppState> state;
};

// The home screen, timing each of its rebuilds as the screen runs them after a notification.
class TimedHome : public HomeScreen {
public:
    void rebuild() override {
        const auto start = Clock::now();
        HomeScreen::rebuild();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::vector<double> times;
};

struct Shown {
    explicit Shown(AppState& state) {
        auto* scope =
            Gtk::make_managed<AppScope>(std::shared_ptr<AppState>(&state, [](AppState*) {}));
        screen = Gtk::make_managed<TimedHome>();
        scope->pack_start(*Gtk::make_managed<Navigator>(*screen));
        window.set_default_size(1280, 720);
        window.add(*scope);
        window.show_all();
        ThemeController::forScreen(window.get_screen()).finishAnimation();
        pumpUntil([&] { return screen->structureBuilds() > 0; });
        untilPainted(window);
    }
    ~Shown() { window.remove(); }
    Gtk::Window window;
    TimedHome* screen = nullptr;
};

// Makes the change, then waits for the screen's own rebuild and the frame after it.
template <class Change>
void measure(benchmark::State& s, Shown& shown, Change change, std::vector<double>& rebuild,
             std::vector<double>& frame) {
    const std::size_t before = shown.screen->times.size();
    change();
    pumpUntil([&] { return shown.screen->times.size() > before; }, 5000);
    const double ms = shown.screen->times.empty() ? 0 : shown.screen->times.back();
    s.SetIterationTime(ms / 1000);
    rebuild.push_back(ms);
    frame.push_back(untilPainted(shown.window));
}

void report(benchmark::State& s, std::vector<double> rebuild, std::vector<double> frame) {
    std::sort(rebuild.begin(), rebuild.end());
    std::sort(frame.begin(), frame.end());
    if (rebuild.empty())
        return;
    s.counters["median_ms"] = rebuild[rebuild.size() / 2];
    s.counters["worst_ms"] = rebuild.back();
    s.counters["frame_median_ms"] = frame[frame.size() / 2];
    s.counters["frame_worst_ms"] = frame.back();
}

void BM_HomeUpdate(benchmark::State& s) {
    BigHousehold h;
    runSync(h.state->choose(h.state->children()[0]));
    Shown shown(*h.state);
    std::vector<double> rebuild, frame;
    int n = 0;
    for (auto _ : s) {
        const int section = n++ % 30;
        measure(
            s, shown,
            [&] {
                runSync(h.state->record("a", true, "s" + std::to_string(section) + "-1",
                                        "section_" + std::to_string(section),
                                        std::chrono::seconds(3)));
            },
            rebuild, frame);
    }
    s.counters["structure_builds"] = shown.screen->structureBuilds();
    report(s, rebuild, frame);
}

void BM_HomeStructure(benchmark::State& s) {
    BigHousehold h;
    runSync(h.state->choose(h.state->children()[0]));
    Shown shown(*h.state);
    std::vector<double> rebuild, frame;
    const int builds = shown.screen->structureBuilds();
    for (auto _ : s)
        measure(
            s, shown, [&] { runSync(h.state->toggleSaved("s0-2")); }, rebuild, frame);
    s.counters["structure_builds"] = shown.screen->structureBuilds() - builds;
    report(s, rebuild, frame);
}

// From choosing the child to the first frame painted with the home screen in it.
void BM_TapToHome(benchmark::State& s) {
    BigHousehold h;
    Gtk::Window window;
    auto* app =
        Gtk::make_managed<QuorVikApp>(std::shared_ptr<AppState>(h.state.get(), [](AppState*) {}));
    window.set_default_size(1280, 720);
    window.add(*app);
    window.show_all();
    ThemeController::forScreen(window.get_screen()).finishAnimation();
    pumpFor(300);
    std::vector<double> times;
    TaskScope scope;
    for (auto _ : s) {
        bool painted = false, homeShown = false;
        auto clock = window.get_frame_clock();
        const auto start = Clock::now();
        scope.spawn(h.state->choose(h.state->children()[0]), "choosing");
        pumpUntil(
            [&] {
                if (!homeShown) {
                    std::function<bool(Gtk::Widget&)> find = [&](Gtk::Widget& w) {
                        if (auto* home = dynamic_cast<HomeScreen*>(&w))
                            return home->get_mapped() && home->structureBuilds() > 0;
                        if (auto* c = dynamic_cast<Gtk::Container*>(&w))
                            for (Gtk::Widget* child : c->get_children())
                                if (find(*child))
                                    return true;
                        return false;
                    };
                    homeShown = find(window);
                    if (homeShown)
                        g_signal_connect_swapped(clock->gobj(), "after-paint",
                                                 G_CALLBACK(+[](bool* p) { *p = true; }), &painted);
                }
                return painted;
            },
            10000);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        g_signal_handlers_disconnect_matched(clock->gobj(), G_SIGNAL_MATCH_DATA, 0, 0, nullptr,
                                             nullptr, &painted);
        s.SetIterationTime(ms / 1000);
        times.push_back(ms);
        s.PauseTiming();
        runSync(h.state->choose(std::nullopt));
        pumpFor(100);
        s.ResumeTiming();
    }
    std::sort(times.begin(), times.end());
    s.counters["median_ms"] = times[times.size() / 2];
    s.counters["worst_ms"] = times.back();
    window.remove();
}

void BM_HomeMemory(benchmark::State& s) {
    BigHousehold h;
    runSync(h.state->choose(h.state->children()[0]));
    double homeMb = 0;
    for (auto _ : s) {
        Shown shown(*h.state);
        pumpFor(200);
        homeMb = residentMb();
    }
    s.counters["start_mb"] = startMb;
    s.counters["home_mb"] = homeMb;
    s.counters["added_mb"] = homeMb - startMb;
}

BENCHMARK(BM_HomeUpdate)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeStructure)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TapToHome)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    Gtk::Main kit(argc, argv);
    startMb = residentMb();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
