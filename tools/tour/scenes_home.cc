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
        {"home", [](Households& h, const TourTheme& t) { return appFor(h.chosen(), t); }},
        {"home-new",
         [](Households& h, const TourTheme& t) {
             auto state = h.family();
             wait(state->choose(state->children()[1]));
             return appFor(state, t);
         }},
        {"home-saved",
         [](Households& h, const TourTheme& t) {
             auto state = h.chosen();
             const auto& sections = state->pack()->sections;
             wait(state->toggleSaved(sections.back().items.front()));
             wait(state->toggleSaved(sections.front().items.back()));
             return appFor(state, t);
         }},
        {"home-choose-test",
         [](Households& h, const TourTheme& t) { return appFor(h.chosen(), t); },
         [](Gtk::Widget& root) {
             if (auto* key = dynamic_cast<Gtk::Button*>(findKey(root, "practice-test")))
                 key->clicked();
         }},
    };
}

} // namespace qv::tour
