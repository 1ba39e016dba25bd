#pragma once
// The first screen of the application: the introduction on a first run with no children, the
// profile picker while no child is chosen, otherwise the child's home screen. It follows the
// state by itself, so choosing or deleting a child changes it.

#include "src/app_scope.h"

#include <string>

namespace qv {

class Root : public Screen {
public:
    enum class Choice { intro, profiles, home };
    // What the root shows for a state.
    static Choice choose(const AppState& state);

    Root();
    void rebuild() override;
    Choice shown() const { return shown_; }
    // The screen shown now (an IntroScreen, ProfilesScreen or HomeScreen).
    Gtk::Widget* screen() const { return screen_; }

private:
    Choice shown_ = Choice::intro;
    // The child whose home screen is shown: another child gets a new home screen.
    std::string homeChild_;
    Gtk::Widget* screen_ = nullptr;
};

} // namespace qv
