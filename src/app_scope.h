#pragma once
// AppScope sits above the application's screens and makes the one AppState reachable from
// each of them. A Screen that looks the state up through it is rebuilt whenever the state
// notifies a change.

#include <gtkmm/box.h>
#include <sigc++/connection.h>

#include <memory>

namespace qv {

class AppState;

// A screen below an AppScope: built in rebuild(), which runs when the screen is first mapped
// and again after every change of the state it read.
class Screen : public Gtk::Box {
public:
    Screen();
    ~Screen() override;
    virtual void rebuild() = 0;

protected:
    // The state, through the nearest AppScope above; subscribes this screen to its changes.
    AppState& state();

private:
    friend class AppScope;
    sigc::connection subscription_;
    bool built_ = false;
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
