#pragma once
// The boot screen: the splash while the start sequence runs (and for at least 1400 ms), then
// the application, or the start-up error. Each change cross-fades over 450 ms.

#include "engine/async/scope.h"
#include "engine/async/shared_task.h"

#include <gtkmm/stack.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qv {

class AppState;

class Boot : public Gtk::Stack {
public:
    using Start = SharedTask<std::shared_ptr<AppState>>;
    static constexpr unsigned kMinimumSplashMs = 1400;
    static constexpr unsigned kFadeMs = 450;

    explicit Boot(Start start);

    // Set once the start has succeeded, or failed; never both.
    const std::shared_ptr<AppState>& state() const { return state_; }
    const std::optional<std::string>& error() const { return error_; }

    // Called with the new key ("app" or "error") after each change of state.
    sigc::signal<void(std::string)>& signalStateChanged() { return stateChanged_; }

private:
    Task<void> _run(Start start);
    void _show(Gtk::Widget* content, const char* key);
    Task<void> _drop(Gtk::Widget* old);

    Start pending_;
    std::shared_ptr<AppState> state_;
    std::optional<std::string> error_;
    sigc::signal<void(std::string)> stateChanged_;
    TaskScope scope_; // last: goes first, so nothing is stored once the screen has gone
};

} // namespace qv
