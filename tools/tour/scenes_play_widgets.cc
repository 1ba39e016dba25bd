// Tour scenes of the small practice controls: the fold replay at its start, mid-opening and
// end, and a read-along text lit mid-sentence beside its listen and save buttons.

#include "src/app_scope.h"
#include "src/audio/device_read_aloud.h"
#include "src/play/fold_replay.h"
#include "src/play/listen_button.h"
#include "src/play/read_along_text.h"
#include "src/play/save_button.h"
#include "src/ui/app_page.h"
#include "src/ui/navigator.h"
#include "tools/tour/tour.h"

#include "engine/async/scope.h"

#include <gtkmm/container.h>
#include <gtkmm/label.h>

#include <functional>

namespace qv::tour {

namespace {

// The right half folded over, then the bottom half up; a triangle and a circle punched.
FoldSolution sampleFold() {
    // The stages run from the flat sheet with all eight holes, through the left half with four, to
    // the folded top-left quarter with two, each listing its holes and then the sheet's outline.
    FoldSolution s;
    // The stage outlines match these folds at x = 0.5 and then y = 0.5.
    s.folds = {Fold{Line{{0.5, 0}, {0, 1}}, 1, "the right half over onto the left half"},
               Fold{Line{{0, 0.5}, {1, 0}}, -1, "the bottom half up to meet the top"}};
    auto circle = [](double x, double y) { return Hole{{x, y}, HoleShape::circle, {}, 0.07}; };
    auto triangle = [](double x, double y, double dy) {
        // The {0, dy} direction is mirrored with the hole, so a triangle pointing at dy = -1 in
        // the top half comes back at dy = 1 in the bottom half.
        return Hole{{x, y}, HoleShape::triangle, {0, dy}, 0.07};
    };
    // Each hole of a folded stage reappears mirrored in the stage before it: circle(0.3, 0.2) in
    // the quarter becomes circle(0.7, 0.2) across x = 0.5, and then circle(0.3, 0.8) and
    // circle(0.7, 0.8) across y = 0.5.
    s.stages = {
        FoldStage{{circle(0.3, 0.2), circle(0.7, 0.2), triangle(0.2, 0.35, -1),
                   triangle(0.8, 0.35, -1), circle(0.3, 0.8), circle(0.7, 0.8),
                   triangle(0.2, 0.65, 1), triangle(0.8, 0.65, 1)},
                  {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        FoldStage{
            {circle(0.3, 0.2), triangle(0.2, 0.35, -1), circle(0.3, 0.8), triangle(0.2, 0.65, 1)},
            {{0, 0}, {0.5, 0}, {0.5, 1}, {0, 1}}},
        FoldStage{{circle(0.3, 0.2), triangle(0.2, 0.35, -1)},
                  {{0, 0}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}}},
    };
    return s;
}

// A question page under the chosen child's state, holding `content`.
Gtk::Widget* questionPage(std::shared_ptr<AppState> state, const TourTheme& theme,
                          Gtk::Widget& content) {
    // The theme goes onto the state before any widget is built, so the page is drawn in that
    // theme's palette and appearance.
    state->setPalette(theme.palette);
    state->setAppearance(theme.appearance);
    auto* page = Gtk::make_managed<AppPage>("Paper folding", false);
    page->setContent(content, true, 720);
    // The state moves into the scope, and the scope is what the scene returns; the read-along
    // opener depends on this, since it casts the root back to AppScope to reach the voice.
    auto* scope = Gtk::make_managed<AppScope>(std::move(state));
    scope->pack_start(*Gtk::make_managed<Navigator>(*page));
    return scope;
}

// `at` is the replay position passed to seek once the replay is showing: 0 for the start scene and
// 1 for the end scene.
Scene foldScene(std::string name, double at) {
    return {name,
            [](Households& h, const TourTheme& theme) -> Gtk::Widget* {
                auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
                column->set_border_width(24);
                auto* explanation = Gtk::make_managed<Gtk::Label>(
                    "When the paper is opened, every hole is copied across each fold.");
                // The opener finds this label by its widget name and shows the fold replay on it.
                explanation->set_name("tour-anchor");
                explanation->set_line_wrap(true);
                explanation->set_xalign(0);
                column->pack_start(*explanation, Gtk::PACK_SHRINK);
                return questionPage(h.chosen(), theme, *column);
            },
            [at](Gtk::Widget& root) {
                // When the label is not found, the scene is drawn without a replay.
                Gtk::Widget* anchor = findNamed(root, "tour-anchor");
                if (!anchor)
                    return;
                spawnDetached(showFoldReplay(*anchor, sampleFold(), "C"), "tour fold replay");
                // The replay is started detached, and 300 ms of the main loop let it create its
                // "fold-replay" widget before that widget is looked up and moved to `at`.
                settle(300);
                if (auto* replay = dynamic_cast<FoldReplay*>(findNamed(root, "fold-replay")))
                    replay->seek(at);
            }};
}

} // namespace

std::vector<Scene> playWidgetScenes() {
    std::vector<Scene> scenes;
    // Start: the folded sheet; middle: the first opening under way, the flap's back showing;
    // end: the flat sheet and the answer.
    const double middle = (kFoldStillS + 0.35 * kFoldMoveS) / foldReplaySeconds(2);
    scenes.push_back(foldScene("fold-replay-start", 0));
    scenes.push_back(foldScene("fold-replay-middle", middle));
    scenes.push_back(foldScene("fold-replay-end", 1));

    // Static, so the lambdas below can use it without capturing it; the listen button, the lit
    // text and the voice all get this same string, so the reported character range falls on the
    // shown words.
    static const std::string text =
        "Look at the shapes in the top row. Which shape in the answer row goes with them in the "
        "same way?";
    scenes.push_back(
        {"read-along-text",
         [](Households& h, const TourTheme& theme) -> Gtk::Widget* {
             std::shared_ptr<AppState> state = h.chosen();
             auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 16);
             column->set_border_width(24);
             auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
             row->pack_start(*Gtk::make_managed<ListenButton>(text, "Listen to the question"),
                             Gtk::PACK_SHRINK);
             row->pack_start(*Gtk::make_managed<ReadAlongText>(text, TextRole::titleLarge),
                             Gtk::PACK_EXPAND_WIDGET);
             row->pack_start(*Gtk::make_managed<SaveButton>("tour-item"), Gtk::PACK_SHRINK);
             column->pack_start(*row, Gtk::PACK_SHRINK);
             // A second read-along text is left unspoken, so the picture shows that only the text
             // being read lights up.
             column->pack_start(
                 *Gtk::make_managed<ReadAlongText>("Another text on the page stays plain."),
                 Gtk::PACK_SHRINK);
             return questionPage(state, theme, *column);
         },
         [](Gtk::Widget& root) {
             auto* scope = dynamic_cast<AppScope*>(&root);
             if (!scope)
                 return;
             // The voice is told to say the text, and 100 ms let it hand that text to its engine
             // before any progress is reported.
             auto voice = scope->state().voice();
             spawnDetached(voice->say(text), "tour reading");
             settle(100);
             // Progress can only be faked when the voice is a DeviceReadAloud over a StillEngine;
             // with any other voice, the page is left unlit.
             auto* device = dynamic_cast<DeviceReadAloud*>(voice.get());
             auto* engine = device ? dynamic_cast<StillEngine*>(device->engine()) : nullptr;
             if (!engine)
                 return;
             // Mid-sentence: "shapes" of the first sentence being heard.
             const std::string spoken = "Look at the shapes";
             // "Look at the " is 12 characters and the spoken prefix is 18, so characters 12 to 18
             // are reported heard, which is the word "shapes"; the following settle lets the
             // highlight draw.
             engine->hear(12, int(spoken.size()));
             settle(100);
         }});
    return scenes;
}

} // namespace qv::tour
