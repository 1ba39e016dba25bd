/*
 * Picks which of three screens the root shows and replaces it only when that choice or the chosen
 * child changes. It follows household and settings changes.
 */
#include "src/root.h"

#include "src/app_state.h"
#include "src/home/home_screen.h"
#include "src/home/intro_screen.h"
#include "src/home/profiles_screen.h"
#include "src/ui/widget_tree.h"

namespace qv {

Root::Root() : Screen(Changes::household | Changes::settings) {}

// The order matters. With the intro unseen but children present and none chosen, the result is
// profiles, not intro.
Root::Choice Root::choose(const AppState& state) {
    if (!state.introSeen() && state.children().empty())
        return Choice::intro;
    if (!state.child())
        return Choice::profiles;
    return Choice::home;
}

void Root::rebuild() {
    AppState& s = state();
    const Choice choice = choose(s);
    // An empty string stands for no child chosen.
    const std::string child = s.child() ? s.child()->id : std::string();
    // Each screen follows the state itself: the root only swaps screens when the choice (or
    // the chosen child) changes.
    if (screen_ && choice == shown_ && child == homeChild_)
        return;
    shown_ = choice;
    homeChild_ = child;
    // The old screen is destroyed before its replacement is packed, so only one screen is ever a
    // child.
    destroyChildren(*this);
    switch (choice) {
    case Choice::intro:
        screen_ = Gtk::make_managed<IntroScreen>();
        break;
    case Choice::profiles:
        screen_ = Gtk::make_managed<ProfilesScreen>();
        break;
    case Choice::home:
        screen_ = Gtk::make_managed<HomeScreen>();
        break;
    }
    // The chosen screen fills the root's full height.
    screen_->set_vexpand(true);
    pack_start(*screen_, Gtk::PACK_EXPAND_WIDGET);
    screen_->show_all();
}

} // namespace qv
