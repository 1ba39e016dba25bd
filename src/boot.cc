#include "src/boot.h"

#include "engine/async/timers.h"
#include "src/home/splash_screen.h"
#include "src/quorvik_app.h"
#include "src/start.h"
#include "src/startup_error.h"
#include "src/ui/widget_tree.h"

#include <glib.h>
#include <glibmm/error.h>

namespace qv {

namespace {

Task<std::shared_ptr<AppState>> join(Boot::Start start) {
    co_return co_await start;
}

} // namespace

Boot::Boot(Start start) {
    set_name("boot");
    set_transition_type(Gtk::STACK_TRANSITION_TYPE_CROSSFADE);
    set_transition_duration(kFadeMs);
    set_homogeneous(false);
    _show(Gtk::make_managed<SplashScreen>(), "splash");
    // The start is already running; the minimum counts from when the splash is on screen.
    pending_ = std::move(start);
    signal_map().connect([this] {
        if (pending_)
            scope_.spawn(_run(std::exchange(pending_, Start())), "boot");
    });
}

Task<void> Boot::_run(Start start) {
    // The timer runs to its end even when the start fails early.
    Task<std::shared_ptr<AppState>> started = join(std::move(start));
    Task<void> minimum = sleepFor(kMinimumSplashMs);
    std::shared_ptr<AppState> state;
    std::string failure;
    // The log describes the failure where it happened; a stack taken here would only show
    // this screen waiting.
    std::exception_ptr error;
    try {
        auto results = co_await whenAll(std::move(started), std::move(minimum));
        state = std::get<0>(results);
    } catch (const std::exception& e) {
        failure = e.what();
        error = std::current_exception();
    } catch (const Glib::Exception& e) {
        failure = e.what();
        error = std::current_exception();
    } catch (...) {
        failure = "Unknown error";
        error = std::current_exception();
    }
    if (state) {
        state_ = std::move(state);
        _show(Gtk::make_managed<QuorVikApp>(state_), "app");
        stateChanged_.emit("app");
    } else {
        g_printerr("%s", startFailureLog(error).c_str());
        error_ = failure;
        _show(Gtk::make_managed<StartupError>(failure), "error");
        stateChanged_.emit("error");
    }
}

void Boot::_show(Gtk::Widget* content, const char* key) {
    Gtk::Widget* old = get_visible_child();
    content->show();
    add(*content, key);
    set_visible_child(key);
    if (old)
        scope_.spawn(_drop(old), "boot cross-fade");
}

Task<void> Boot::_drop(Gtk::Widget* old) {
    // The outgoing content stays for the cross-fade, then goes.
    co_await delay(kFadeMs + 50);
    destroyWidget(*old);
}

} // namespace qv
