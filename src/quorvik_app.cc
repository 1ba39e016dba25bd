#include "src/quorvik_app.h"

#include "src/app_scope.h"
#include "src/app_state.h"
#include "src/root.h"
#include "src/ui/control_key.h"
#include "src/ui/navigator.h"
#include "src/ui/theme_controller.h"

namespace qv {

QuorVikApp::QuorVikApp(std::shared_ptr<AppState> state)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), state_(std::move(state)) {
    setControlKey(*this, "app");
    get_style_context()->add_class("background");
    scope_ = Gtk::make_managed<AppScope>(state_);
    // Every screen's pages, dialogs and snack bars live in the navigator, whose first page is
    // the root: the root changes its own screen, the pages pushed over it stay.
    scope_->pack_start(*Gtk::make_managed<Navigator>(*Gtk::make_managed<Root>()),
                       Gtk::PACK_EXPAND_WIDGET);
    pack_start(*scope_, Gtk::PACK_EXPAND_WIDGET);
    changed_ = state_->signalChanged().connect([this](Changes what) {
        if (any(what & Changes::settings))
            applyTheme();
    });
    signal_realize().connect([this] { applyTheme(); });
    show_all();
}

QuorVikApp::~QuorVikApp() {
    changed_.disconnect();
}

void QuorVikApp::applyTheme() {
    if (!get_screen())
        return;
    ThemeController::forScreen(get_screen()).set(state_->palette(), state_->appearance());
}

} // namespace qv
