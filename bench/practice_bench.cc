// The practice screen under load: a child with 20,000 stored answers (the real SQLite store in
// a temporary folder), a section of 200 questions, a 1280 x 720 window. Needs a display: run
// under xvfb-run -a build/bench/practice_bench.
//   BM_AnswerToFeedback: from the press of a choice to the end of the first frame that draws
//     the feedback panel (target 50 ms median); median and worst.
//   BM_TurnOverFrames: the frames while the choice cards are marked and the feedback panel
//     slides up, at 60 Hz: the longest gap between painted frames and the longest frame's own
//     work (target: no frame over 33 ms).
#include "src/app_scope.h"
#include "src/play/feedback_panel.h"
#include "src/play/item_view.h"
#include "src/play/practice_screen.h"
#include "src/ui/navigator.h"
#include "src/ui/theme_controller.h"
#include "tests/support/household.h"
#include "tests/support/run_sync.h"
#include "tests/support/widgets.h"

#include <benchmark/benchmark.h>
#include <gtkmm.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using namespace qv;
using namespace qv::testing;
using Clock = std::chrono::steady_clock;

namespace {

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

struct Household {
    Household() {
        home.withPack("cogat", "2", {TestSection{"s1", "Section one", "verbal", 200, "i"}});
        home.withChild(testChild("c1"));
        home.withAnswers("c1", 20000);
        state = home.openLoaded();
        runSync(state->choose(state->children()[0]));
    }
    TestHousehold home;
    std::unique_ptr<AppState> state;
};

Household& household() {
    static Household h;
    return h;
}

// A practice set of the section's 200 questions, its first question on screen.
struct Shown {
    explicit Shown(AppState& state) {
        auto* scope =
            Gtk::make_managed<AppScope>(std::shared_ptr<AppState>(&state, [](AppState*) {}));
        PracticeRequest request;
        request.section = state.pack()->sections.front();
        request.length = 200;
        request.skipDirections = true;
        screen = Gtk::make_managed<PracticeScreen>(request);
        scope->pack_start(*Gtk::make_managed<Navigator>(*screen));
        window.set_default_size(1280, 720);
        window.add(*scope);
        window.show_all();
        ThemeController::forScreen(window.get_screen()).finishAnimation();
        waitForQuestion();
    }
    ~Shown() { window.remove(); }

    void waitForQuestion() {
        pumpUntil([&] {
            return screen->itemView() && screen->itemView()->get_mapped() && !screen->feedback();
        });
        pumpFor(30);
    }
    Gtk::Widget& rightChoice() {
        const Item& item = screen->flow()->items().at(screen->flow()->index());
        return requireByKey(*screen, "choice-" + item.answer);
    }
    // Moves on to the next question and waits for it.
    void next() {
        screen->next();
        waitForQuestion();
    }

    Gtk::Window window;
    PracticeScreen* screen = nullptr;
};

// Runs until the first painted frame in which the feedback panel is on screen; the time from
// start to the end of that frame.
double untilFeedbackPainted(Shown& shown, Clock::time_point start) {
    double at = -1;
    auto clock = shown.window.get_frame_clock();
    struct Watch {
        Shown* shown;
        Clock::time_point start;
        double* at;
    } watch{&shown, start, &at};
    auto id = g_signal_connect_swapped(clock->gobj(), "after-paint", G_CALLBACK(+[](Watch* w) {
                                           FeedbackPanel* panel = w->shown->screen->feedback();
                                           if (*w->at < 0 && panel && panel->get_mapped() &&
                                               panel->get_allocated_height() > 1)
                                               *w->at = msSince(w->start);
                                       }),
                                       &watch);
    pumpUntil([&] { return at >= 0; }, 5000);
    g_signal_handler_disconnect(clock->gobj(), id);
    return at;
}

void report(benchmark::State& s, std::vector<double> v, const char* prefix) {
    if (v.empty())
        return;
    std::sort(v.begin(), v.end());
    s.counters[std::string(prefix) + "median_ms"] = v[v.size() / 2];
    s.counters[std::string(prefix) + "worst_ms"] = v.back();
}

void BM_AnswerToFeedback(benchmark::State& s) {
    Shown shown(*household().state);
    std::vector<double> times;
    for (auto _ : s) {
        Gtk::Widget& choice = shown.rightChoice();
        const auto start = Clock::now();
        click(choice);
        const double ms = untilFeedbackPainted(shown, start);
        s.SetIterationTime(ms / 1000);
        times.push_back(ms);
        s.PauseTiming();
        shown.next();
        s.ResumeTiming();
    }
    report(s, times, "");
    // The part of it spent storing the answer before the feedback shows.
    std::vector<double> stored;
    for (auto t : shown.screen->recordTimes())
        stored.push_back(std::chrono::duration<double, std::milli>(t).count());
    report(s, stored, "store_");
    s.counters["answers_stored"] = double(household().state->attempts().size());
}
BENCHMARK(BM_AnswerToFeedback)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

// The frames of one turn-over: from the press until the panel has slid into place.
void BM_TurnOverFrames(benchmark::State& s) {
    Shown shown(*household().state);
    std::vector<double> gaps, work;
    for (auto _ : s) {
        struct Frames {
            Clock::time_point begin{}, lastPaint{};
            std::vector<double>*gaps, *work;
        } frames{{}, {}, &gaps, &work};
        auto clock = shown.window.get_frame_clock();
        auto before = g_signal_connect_swapped(
            clock->gobj(), "before-paint", G_CALLBACK(+[](Frames* f) { f->begin = Clock::now(); }),
            &frames);
        auto after = g_signal_connect_swapped(
            clock->gobj(), "after-paint", G_CALLBACK(+[](Frames* f) {
                const auto now = Clock::now();
                if (f->begin != Clock::time_point{})
                    f->work->push_back(
                        std::chrono::duration<double, std::milli>(now - f->begin).count());
                if (f->lastPaint != Clock::time_point{})
                    f->gaps->push_back(
                        std::chrono::duration<double, std::milli>(now - f->lastPaint).count());
                f->lastPaint = now;
            }),
            &frames);
        const auto start = Clock::now();
        click(shown.rightChoice());
        pumpUntil([&] {
            FeedbackPanel* panel = shown.screen->feedback();
            return panel && panel->slid() >= 1;
        });
        pumpFor(50);
        s.SetIterationTime(msSince(start) / 1000);
        g_signal_handler_disconnect(clock->gobj(), before);
        g_signal_handler_disconnect(clock->gobj(), after);
        s.PauseTiming();
        shown.next();
        s.ResumeTiming();
    }
    report(s, gaps, "gap_");
    report(s, work, "work_");
    s.counters["frames"] = double(work.size());
}
BENCHMARK(BM_TurnOverFrames)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    Gtk::Main kit(argc, argv);
    // The panel's slide and the cards' marks run as on a desktop that allows animations.
    Gtk::Settings::get_default()->property_gtk_enable_animations() = true;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
