#include "src/root.h"

#include "engine/async/scope.h"
#include "src/app_state.h"
#include "src/ui/control_key.h"
#include "src/ui/widget_tree.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>

namespace qv {

namespace {

// The introduction, the profile picker and the home screen come with their own screens; until
// then the root shows a plain page that says which one it chose, with what it knows.
Gtk::Label* heading(const std::string& text, const std::string& key) {
    auto* label = Gtk::make_managed<Gtk::Label>();
    label->set_markup("<span font_desc=\"Fredoka Bold 28px\">" + Glib::Markup::escape_text(text) +
                      "</span>");
    setControlKey(*label, key);
    return label;
}

Gtk::Label* line(const std::string& text) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_line_wrap(true);
    return label;
}

Task<void> chooseChild(AppState* state, std::optional<ChildProfile> child) {
    co_await state->choose(std::move(child));
}

} // namespace

Root::Root() : Screen(Changes::household | Changes::settings | Changes::packs) {}

Root::Choice Root::choose(const AppState& state) {
    if (!state.introSeen() && state.children().empty())
        return Choice::intro;
    if (!state.child())
        return Choice::profiles;
    return Choice::home;
}

void Root::rebuild() {
    AppState& s = state();
    shown_ = choose(s);
    destroyChildren(*this);

    auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    page->set_halign(Gtk::ALIGN_CENTER);
    page->set_valign(Gtk::ALIGN_CENTER);
    page->set_vexpand(true);
    page->property_margin() = 24;

    switch (shown_) {
    case Choice::intro:
        page->pack_start(*heading("Introduction", "root-intro"), Gtk::PACK_SHRINK);
        page->pack_start(*line("First run: no children yet."), Gtk::PACK_SHRINK);
        break;
    case Choice::profiles:
        page->pack_start(*heading("Profile picker", "root-profiles"), Gtk::PACK_SHRINK);
        for (const ChildProfile& child : s.children()) {
            auto* button = Gtk::make_managed<Gtk::Button>(child.nickname);
            setControlKey(*button, "child-" + child.id);
            button->signal_clicked().connect(
                [this, &s, child] { scope_.spawn(chooseChild(&s, child), "choosing a child"); });
            page->pack_start(*button, Gtk::PACK_SHRINK);
        }
        break;
    case Choice::home: {
        const ChildProfile& child = *s.child();
        page->pack_start(*heading("Home screen", "root-home"), Gtk::PACK_SHRINK);
        auto* name = line(child.nickname);
        setControlKey(*name, "home-nickname");
        page->pack_start(*name, Gtk::PACK_SHRINK);
        page->pack_start(*line(s.pack() ? "Practice: " + s.pack()->title
                                        : "The practice for this test and grade is not on this "
                                          "device yet."),
                         Gtk::PACK_SHRINK);
        auto* back = Gtk::make_managed<Gtk::Button>("Back");
        setControlKey(*back, "back");
        back->signal_clicked().connect(
            [this, &s] { scope_.spawn(chooseChild(&s, std::nullopt), "leaving the home screen"); });
        page->pack_start(*back, Gtk::PACK_SHRINK);
        break;
    }
    }
    pack_start(*page, Gtk::PACK_EXPAND_WIDGET);
    show_all();
}

} // namespace qv
