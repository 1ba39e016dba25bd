#include "src/app_scope.h"

#include "src/app_state.h"

#include <glib.h>

namespace qv {

Screen::Screen() : Gtk::Box(Gtk::ORIENTATION_VERTICAL) {
    signal_map().connect([this] {
        if (!built_) {
            built_ = true;
            rebuild();
        }
    });
}

Screen::~Screen() {
    subscription_.disconnect();
}

AppState& Screen::state() {
    return AppScope::of(*this);
}

AppScope::AppScope(std::shared_ptr<AppState> state)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), state_(std::move(state)) {
    set_name("app-scope");
}

AppScope* AppScope::find(Gtk::Widget& widget) {
    for (Gtk::Widget* w = widget.get_parent(); w; w = w->get_parent())
        if (auto* scope = dynamic_cast<AppScope*>(w))
            return scope;
    return nullptr;
}

AppState& AppScope::of(Screen& screen) {
    AppScope* scope = find(screen);
    if (!scope)
        g_error("AppScope::of called from a screen that has no AppScope above it");
    if (!screen.subscription_.connected())
        screen.subscription_ =
            scope->state_->signalChanged().connect([&screen] { screen.rebuild(); });
    return *scope->state_;
}

} // namespace qv
