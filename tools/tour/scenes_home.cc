// Tour scenes of the home screen: a child with a week of answers, a child with none, the
// shortcut cards in columns (mistakes and saved questions), and the choose-a-test sheet.

#include "src/quorvik_app.h"
#include "tools/tour/tour.h"

#include "engine/async/scope.h"

#include <gtkmm/button.h>
#include <gtkmm/container.h>

#include <glib.h>

#include <exception>

namespace qv::tour {

namespace {

// Runs the main loop until the work ends; the tour is a tool, not the program.
void finish(Task<void> work) {
    std::exception_ptr error;
    bool done = false;
    {
        TaskScope scope;
        scope.spawn([](Task<void> t, std::exception_ptr* e, bool* d) -> Task<void> {
            try {
                co_await t;
            } catch (...) {
                *e = std::current_exception();
            }
            *d = true;
        }(std::move(work), &error, &done));
        while (!done)
            g_main_context_iteration(nullptr, TRUE);
    }
    if (error)
        std::rethrow_exception(error);
}

Gtk::Widget* app(std::shared_ptr<AppState> state, const TourTheme& theme) {
    state->setPalette(theme.palette);
    state->setAppearance(theme.appearance);
    return Gtk::make_managed<QuorVikApp>(std::move(state));
}

Gtk::Widget* findKey(Gtk::Widget& w, const std::string& key) {
    if (w.get_name() == key)
        return &w;
    if (auto* c = dynamic_cast<Gtk::Container*>(&w))
        for (Gtk::Widget* child : c->get_children())
            if (Gtk::Widget* found = findKey(*child, key))
                return found;
    return nullptr;
}

} // namespace

std::vector<Scene> homeScenes() {
    return {
        {"home", [](Households& h, const TourTheme& t) { return app(h.chosen(), t); }},
        {"home-new",
         [](Households& h, const TourTheme& t) {
             auto state = h.family();
             finish(state->choose(state->children()[1]));
             return app(state, t);
         }},
        {"home-saved",
         [](Households& h, const TourTheme& t) {
             auto state = h.chosen();
             const auto& sections = state->pack()->sections;
             finish(state->toggleSaved(sections.back().items.front()));
             finish(state->toggleSaved(sections.front().items.back()));
             return app(state, t);
         }},
        {"home-choose-test", [](Households& h, const TourTheme& t) { return app(h.chosen(), t); },
         [](Gtk::Widget& root) {
             if (auto* key = dynamic_cast<Gtk::Button*>(findKey(root, "practice-test")))
                 key->clicked();
         }},
    };
}

} // namespace qv::tour
