// Tour scenes of the parent area: the grown-ups' gate, the child editor and the parent page.

#include "engine/async/scope.h"
#include "src/app_scope.h"
#include "src/parent/child_editor.h"
#include "src/parent/parent_screen.h"
#include "src/parent/parental_gate.h"
#include "src/quorvik_app.h"
#include "src/ui/navigator.h"
#include "tools/tour/tour.h"

#include <gtkmm/button.h>
#include <gtkmm/container.h>
#include <gtkmm/entry.h>

namespace qv::tour {

namespace {

// Depth-first search for the first widget whose name equals key, the root included; nullptr when
// none matches.
Gtk::Widget* findKey(Gtk::Widget& root, const std::string& key) {
    if (root.get_name() == key)
        return &root;
    if (auto* container = dynamic_cast<Gtk::Container*>(&root))
        for (Gtk::Widget* child : container->get_children())
            if (Gtk::Widget* found = findKey(*child, key))
                return found;
    return nullptr;
}

// Returns the first Navigator met depth-first, the root included, or nullptr.
Navigator* navigatorIn(Gtk::Widget& root) {
    if (auto* nav = dynamic_cast<Navigator*>(&root))
        return nav;
    if (auto* container = dynamic_cast<Gtk::Container*>(&root))
        for (Gtk::Widget* child : container->get_children())
            if (Navigator* found = navigatorIn(*child))
                return found;
    return nullptr;
}

// Drops the gate's result so the task fits spawnDetached's Task<void>.
Task<void> ignore(Task<bool> gate) {
    co_await gate;
}

void openGate(Gtk::Widget& root) {
    Navigator* nav = navigatorIn(root);
    // The same question in every picture: 7 × 9.
    GateState::Draw fixed = [](std::uint32_t n) { return n == 4 ? 1u : 3u; };
    // The draw function returns 1 for n == 4 and 3 for every other n, so each run shows the same
    // question. nav->top() is the page the gate is shown over.
    spawnDetached(ignore(showParentalGate(nav->top(), fixed)), "tour gate");
}

// Maya with a test date in early spring.
ChildProfile mayaWithTestDate(const AppState& state) {
    // A copy of the first saved child, so the stored profile is left unchanged.
    ChildProfile maya = state.children().front();
    // The year is one after the current one, so the test date is always ahead of the run and the
    // month and day stay the same.
    maya.testDate =
        localMidnight(LocalDate{localDate(std::chrono::system_clock::now()).year + 1, 3, 5});
    return maya;
}

} // namespace

std::vector<Scene> parentScenes() {
    return {
        {"parent-gate", [](Households& h, const TourTheme& t) { return appFor(h.family(), t); },
         openGate},
        {"parent-gate-error",
         [](Households& h, const TourTheme& t) { return appFor(h.family(), t); },
         [](Gtk::Widget& root) {
             openGate(root);
             // Drains pending events so the gate spawned by openGate is on screen, and its answer
             // entry exists, before the search below.
             while (g_main_context_iteration(nullptr, FALSE)) {
             }
             if (auto* answer = dynamic_cast<Gtk::Entry*>(findKey(root, "gate-answer"))) {
                 // Types an answer and submits it, so the picture shows the gate after a
                 // submission.
                 answer->set_text("1");
                 answer->activate();
             }
         }},
        {"child-editor-new",
         [](Households& h, const TourTheme& t) { return appFor(h.family(), t); },
         [](Gtk::Widget& root) { navigatorIn(root)->push(*Gtk::make_managed<ChildEditor>()); }},
        {"child-editor-existing",
         [](Households& h, const TourTheme& t) { return appFor(h.family(), t); },
         [](Gtk::Widget& root) {
             Navigator* nav = navigatorIn(root);
             // AppScope::find locates the scope that holds the navigator, and so the household
             // state built by appFor.
             const ChildProfile maya = mayaWithTestDate(AppScope::find(*nav)->state());
             nav->push(*Gtk::make_managed<ChildEditor>(maya));
         }},
        {"child-editor-date",
         [](Households& h, const TourTheme& t) { return appFor(h.family(), t); },
         [](Gtk::Widget& root) {
             Navigator* nav = navigatorIn(root);
             const ChildProfile maya = mayaWithTestDate(AppScope::find(*nav)->state());
             auto* editor = Gtk::make_managed<ChildEditor>(maya);
             nav->push(*editor);
             // The button is searched within the pushed editor only, after the push, so the editor
             // opens its date picker for the picture.
             if (auto* pick = dynamic_cast<Gtk::Button*>(findKey(*editor, "pick-test-date")))
                 pick->clicked();
         }},
        {"parent-page", [](Households& h, const TourTheme& t) { return appFor(h.family(), t); },
         [](Gtk::Widget& root) { navigatorIn(root)->push(*Gtk::make_managed<ParentScreen>()); }},
    };
}

} // namespace qv::tour
