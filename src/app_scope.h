#pragma once
// AppScope sits above the application's screens and makes the one AppState reachable from
// each of them. A Screen that looks the state up through it is rebuilt whenever the state
// notifies a change of what the screen watches.

#include "src/app_state.h"

#include <gtkmm/box.h>
#include <sigc++/connection.h>

#include <memory>

namespace qv {

// A screen below an AppScope: built in rebuild(), which runs when the screen is first mapped
// and again after changes of the state it watches. Rebuilds run from the main loop, never
// inside the handler that made the change, and keep the focused control (by its control key)
// and the scroll positions.
class Screen : public Gtk::Box {
public:
    explicit Screen(Changes watched = Changes::all);
    ~Screen() override;
    virtual void rebuild() = 0;

protected:
    // The state, through the nearest AppScope above; subscribes this screen to its changes.
    AppState& state();
    // A watched change happened. The default rebuilds soon; a screen that can update in place
    // (a switch it changed itself) overrides this.
    virtual void changed(Changes what);
    // One rebuild at the next turn of the main loop, however often it is asked for.
    void scheduleRebuild();

private:
    friend class AppScope;
    void _rebuildKeepingPlace();

    Changes watched_;
    sigc::connection subscription_;
    bool built_ = false;
    guint idle_ = 0;
};

class AppScope : public Gtk::Box {
public:
    explicit AppScope(std::shared_ptr<AppState> state);
    AppState& state() const { return *state_; }

    // The state of the nearest AppScope above the screen. Calling it from a widget that has no
    // AppScope above it is a programming error and stops the program.
    static AppState& of(Screen& screen);
    static AppScope* find(Gtk::Widget& widget);

private:
    std::shared_ptr<AppState> state_;
};

} // namespace qv
