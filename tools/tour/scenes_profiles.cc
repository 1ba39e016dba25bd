// Tour scenes of the first screens: the introduction and the profile picker with none, one,
// two and six children.

#include "engine/async/scope.h"
#include "src/data/date_time.h"
#include "src/platform.h"
#include "src/quorvik_app.h"
#include "src/ui/vik_podium.h"
#include "tools/tour/tour.h"

#include <glib.h>

#include <chrono>

namespace qv::tour {

namespace {

// Answers of a child: `today` of them today and one a day for `days` days before.
void practise(AppState& state, const std::string& childId, int today, int days) {
    const auto now =
        std::chrono::floor<std::chrono::microseconds>(std::chrono::system_clock::now());
    std::vector<Attempt> answers;
    // Every answer is a correct choice "a" taking 8000 ms, with a new id and the item id "tour-"
    // plus n.
    auto add = [&](Instant at, int n) {
        Attempt a;
        a.id = newId();
        a.childId = childId;
        a.pack = "tour";
        a.itemId = "tour-" + std::to_string(n);
        a.section = "tour";
        a.chosen = "a";
        a.correct = true;
        a.ms = 8000;
        a.answeredAt = at;
        answers.push_back(a);
    };
    // Today's answers go back 30 seconds apart: with today = 5 they fall 30 to 150 seconds ago, as
    // items tour-0 to tour-4.
    for (int i = 0; i < today; ++i)
        add(now - std::chrono::seconds(30 * (i + 1)), i);
    // One answer for each earlier day, 24·d hours back; numbering from 101 keeps these item ids
    // apart from today's as long as today stays under 101.
    for (int d = 1; d <= days; ++d)
        add(now - std::chrono::hours(24 * d), 100 + d);
    // All the answers are stored in one addAttempts call, and it completes before the state is
    // used.
    wait(state.store().addAttempts(answers));
}

std::shared_ptr<AppState> oneChild(Households& h) {
    auto state = h.fresh();
    // Marking the introduction seen starts the app at the picker, whereas the "intro" scene uses a
    // fresh state that is left unmarked.
    state->markIntroSeen();
    wait(state->saveChild(
        sampleChild("0d5e8a4c-3b1f-4e2a-9c7d-5f6a7b8c9d01", "Maya", "fox", "2", "cogat")));
    practise(*state, state->children()[0].id, 5, 2);
    return state;
}

std::shared_ptr<AppState> sixChildren(Households& h) {
    auto state = h.family();
    practise(*state, state->children()[0].id, 8, 3);
    // These four join the family's two children, for six in all.
    const char* more[][5] = {
        {"2a3b4c5d-0000-4000-8000-000000000003", "Ava", "rocket", "K", "nnat"},
        {"2a3b4c5d-0000-4000-8000-000000000004", "Sam", "robot", "3", "ccat"},
        {"2a3b4c5d-0000-4000-8000-000000000005", "Noor", "flower", "1", "cogat"},
        {"2a3b4c5d-0000-4000-8000-000000000006", "Alexandrina", "vik", "8", "olsat"},
    };
    for (auto& m : more)
        wait(state->saveChild(sampleChild(m[0], m[1], m[2], m[3], m[4])));
    // The third child added gets two answers today and none before.
    practise(*state, more[2][0], 2, 0);
    return state;
}

} // namespace

std::vector<Scene> profileScenes() {
    return {
        {"intro", [](Households& h, const TourTheme& t) { return appFor(h.fresh(), t); }},
        {"picker-empty",
         [](Households& h, const TourTheme& t) {
             auto state = h.fresh();
             state->markIntroSeen();
             return appFor(state, t);
         }},
        {"picker-one", [](Households& h, const TourTheme& t) { return appFor(oneChild(h), t); }},
        {"picker-two", [](Households& h, const TourTheme& t) { return appFor(h.family(), t); }},
        {"picker-six", [](Households& h, const TourTheme& t) { return appFor(sixChildren(h), t); }},
    };
}

} // namespace qv::tour
