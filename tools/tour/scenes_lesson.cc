// Tour scenes of the lesson: each step page, the worked example with its explanation, and the
// hint sheet over a page, all for a section of Maya's shipped pack that has an example.

#include "content_model/lessons.h"
#include "src/app_scope.h"
#include "src/platform.h"
#include "src/play/hint_sheet.h"
#include "src/play/item_view.h"
#include "src/play/lesson_example.h"
#include "src/play/lesson_screen.h"
#include "src/ui/app_page.h"
#include "src/ui/navigator.h"
#include "src/ui/vik_podium.h"
#include "tools/tour/tour.h"

#include "engine/async/scope.h"

#include <gtkmm/button.h>
#include <gtkmm/container.h>
#include <gtkmm/label.h>

#include <functional>

namespace qv::tour {

namespace {

// The first section of the pack with a lesson and a worked example (paper folding when the
// pack has enough of it).
PackSection lessonSection(const ContentPack& pack) {
    std::optional<PackSection> first;
    for (const PackSection& section : pack.sections) {
        if (!lessonFor(section.key) || !lessonExample(pack, section.key))
            continue;
        if (section.key == "paper_folding")
            return section;
        if (!first)
            first = section;
    }
    if (!first)
        throw std::runtime_error("the tour's pack has no section with a worked example");
    return *first;
}

// The section's directions page (a stand-in) under the chosen child's quiet state.
Gtk::Widget* directions(Households& h, const TourTheme& theme) {
    VikPodium::setAssetsDir(Platform::assetsRoot() + "/assets");
    std::shared_ptr<AppState> state = h.chosen();
    state->setPalette(theme.palette);
    state->setAppearance(theme.appearance);
    auto* page = Gtk::make_managed<AppPage>(lessonSection(*state->pack()).name, false);
    auto* anchor = Gtk::make_managed<Gtk::Label>("Directions");
    anchor->set_name("tour-anchor");
    page->setContent(*anchor, false);
    auto* scope = Gtk::make_managed<AppScope>(std::move(state));
    scope->pack_start(*Gtk::make_managed<Navigator>(*page));
    return scope;
}

// Opens the lesson and presses Next `nexts` times.
std::function<void(Gtk::Widget&)> lessonAt(int nexts) {
    return [nexts](Gtk::Widget& root) {
        auto* scope = dynamic_cast<AppScope*>(&root);
        Gtk::Widget* anchor = findNamed(root, "tour-anchor");
        if (!scope || !anchor)
            return;
        spawnDetached(
            [](Task<bool> lesson) -> Task<void> {
                co_await std::move(lesson);
            }(openLesson(*anchor, lessonSection(*scope->state().pack()))),
            "tour lesson");
        settle(500);
        for (int i = 0; i < nexts; ++i) {
            if (auto* next = dynamic_cast<Gtk::Button*>(findNamed(root, "lesson-next")))
                next->clicked();
            settle(500);
        }
        // The example's pictures, once they are in.
        for (int i = 0; i < 200; ++i) {
            ItemView* view = findType<ItemView>(root);
            if (!view || view->picturesDone())
                break;
            settle(20);
        }
        settle(300);
    };
}

} // namespace

std::vector<Scene> lessonScenes() {
    std::vector<Scene> scenes;
    for (int step = 0; step < 3; ++step)
        scenes.push_back({"lesson-step-" + std::to_string(step + 1), directions, lessonAt(step)});
    scenes.push_back({"lesson-example", directions, lessonAt(3)});
    scenes.push_back({"hint-sheet", directions, [](Gtk::Widget& root) {
                          auto* scope = dynamic_cast<AppScope*>(&root);
                          Gtk::Widget* anchor = findNamed(root, "tour-anchor");
                          if (!scope || !anchor)
                              return;
                          spawnDetached(
                              showHint(*anchor, lessonSection(*scope->state().pack()).key),
                              "tour hint");
                          settle(600);
                      }});
    return scenes;
}

} // namespace qv::tour
