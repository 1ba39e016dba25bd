// Tour scenes of a practice set in the whole application: a section's directions, the feedback
// after a right and a wrong answer for a child who does not read yet (Maya), a paper-folding
// question answered wrong with "Watch it unfold", and a wrong answer in a pack for readers (Leo).

#include "src/play/feedback_panel.h"
#include "src/play/item_view.h"
#include "src/play/practice_entry.h"
#include "src/play/practice_screen.h"
#include "src/ui/navigator.h"
#include "tools/tour/tour.h"

#include <gtkmm/container.h>

namespace qv::tour {

namespace {

template <class F> void until(F done) {
    const gint64 limit = g_get_monotonic_time() + 20 * G_USEC_PER_SEC;
    while (!done() && g_get_monotonic_time() < limit)
        g_main_context_iteration(nullptr, TRUE);
}

std::shared_ptr<AppState> leo(Households& h) {
    auto state = h.family();
    wait(state->choose(state->children()[1]));
    if (!state->pack())
        throw std::runtime_error("the tour needs the shipped pack of Leo's test and grade");
    return state;
}

// The app's state is reached through the practice screen's own scope; the section is the
// pack's section with this key, or its first.
struct Step {
    std::string section; // empty: the first section
    std::string answer;  // "right", "wrong" or empty for the directions
};

void openSet(Gtk::Widget& root, const Step& step, const std::shared_ptr<const ContentPack>& pack) {
    Navigator* nav = findType<Navigator>(root);
    if (!nav || !pack)
        return;
    PracticeRequest request;
    request.section = pack->sections.front();
    for (const PackSection& s : pack->sections)
        if (s.key == step.section)
            request.section = s;
    request.skipDirections = !step.answer.empty();
    request.seed = 1; // the same questions in every picture
    openPractice(nav->top(), std::move(request));
    auto* screen = dynamic_cast<PracticeScreen*>(&nav->top());
    if (!screen)
        return;
    until([&] { return screen->flow().has_value(); });
    settle(300);
    if (step.answer.empty())
        return;
    until([&] { return screen->itemView() != nullptr; });
    const Item item = *screen->flow()->current();
    std::string chosen = item.answer;
    if (step.answer == "wrong")
        for (const Choice& c : item.choices)
            if (c.id != item.answer) {
                chosen = c.id;
                break;
            }
    screen->choose(chosen);
    until([&] { return screen->feedback() != nullptr; });
    until([&] { return !screen->itemView() || screen->itemView()->picturesDone(); });
    settle(600);
}

Scene practiceScene(std::string name, bool reader, Step step) {
    auto pack = std::make_shared<std::shared_ptr<const ContentPack>>();
    return {std::move(name),
            [reader, pack](Households& h, const TourTheme& t) -> Gtk::Widget* {
                auto state = reader ? leo(h) : h.chosen();
                *pack = state->pack();
                return appFor(std::move(state), t);
            },
            [step, pack](Gtk::Widget& root) { openSet(root, step, *pack); }};
}

} // namespace

std::vector<Scene> practiceScenes() {
    return {
        practiceScene("practice-directions", false, {"picture_analogies", ""}),
        practiceScene("practice-right", false, {"picture_analogies", "right"}),
        practiceScene("practice-wrong", false, {"picture_classification", "wrong"}),
        practiceScene("practice-fold-wrong", false, {"paper_folding", "wrong"}),
        practiceScene("practice-reader-wrong", true, {"verbal_analogies", "wrong"}),
        practiceScene("practice-reader-directions", true, {"antonyms", ""}),
    };
}

} // namespace qv::tour
