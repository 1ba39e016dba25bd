#include "src/home/update_banner.h"

#include "src/distribution.h"
#include "src/ui/control_key.h"
#include "src/ui/drawn_bin.h"
#include "src/ui/icon.h"
#include "src/ui/painting.h"
#include "src/ui/theme.h"
#include "src/ui/theme_controller.h"
#include "src/ui/widget_tree.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/spinner.h>

namespace qv {

namespace {

// The banner's tinted, rounded strip.
class Strip : public DrawnBin {
public:
    explicit Strip(Gtk::Widget* content) : DrawnBin() { setContent(content); }

protected:
    Insets contentInsets() const override { return {16, 8, 8, 8}; }
    void paintBackground(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) override {
        const Color face = Theme::of(*this).scheme.secondaryContainer;
        LayerCache::Key key;
        key << w << h << face;
        background_.paint(cr, key, 0, 0, w, h, [&](const Cairo::RefPtr<Cairo::Context>& c) {
            paint::roundedRect(c, 0, 0, w, h, 16);
            paint::setColor(c, face);
            c->fill();
        });
    }
};

Task<void> updateApp(AppUpdates* updates) {
    co_await updates->download();
}

} // namespace

UpdateBanner::UpdateBanner()
    : Screen(Changes::updates | Changes::packs), css_(Gtk::CssProvider::create()) {
    setControlKey(*this, "update-banner");
    _paintColours();
}

void UpdateBanner::rebuild() {
    AppState& s = state();
    if (!watchingTheme_) {
        if (ThemeController* themes = ThemeController::find(*this)) {
            themes->signalChanged().connect(sigc::track_obj([this] { _paintColours(); }, *this));
            watchingTheme_ = true;
        }
        _paintColours();
    }
    const UpdateBannerView view =
        updateBannerView(s.updates().state(), s.updates().dismissed(),
                         packsWaitingForApp(s.library()), Distribution::current().updateSource());
    // Download progress of packs comes often and rarely changes what the banner says; leave
    // it (and the focus in it) alone then.
    if (shown_ == view)
        return;
    shown_ = view;
    destroyChildren(*this);
    if (!view.shown) {
        // No room at all, also in a box with spacing: the banner itself goes, and a show_all
        // of the page around it does not bring it back.
        set_no_show_all(true);
        hide();
        return;
    }
    set_no_show_all(false);

    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
    // As tall with or without a button, so the strip does not change height between states.
    row->set_size_request(-1, 48);
    Gtk::Label* icon = iconLabel("system_update", 24);
    icon->get_style_context()->add_class("update-banner-icon");
    icon->get_style_context()->add_provider(css_, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
    icon->set_valign(Gtk::ALIGN_CENTER);
    row->pack_start(*icon, Gtk::PACK_SHRINK);

    auto* message = Gtk::make_managed<Gtk::Label>(view.message);
    message->set_line_wrap(true);
    message->set_xalign(0);
    message->set_valign(Gtk::ALIGN_CENTER);
    message->get_style_context()->add_class("body-large");
    setControlKey(*message, "update-message");
    row->pack_start(*message, Gtk::PACK_EXPAND_WIDGET);

    if (view.spinner) {
        auto* spinner = Gtk::make_managed<Gtk::Spinner>();
        spinner->set_size_request(20, 20);
        spinner->set_valign(Gtk::ALIGN_CENTER);
        spinner->start();
        setAccessibleName(*spinner, "Downloading");
        row->pack_start(*spinner, Gtk::PACK_SHRINK);
    }
    if (!view.button.empty()) {
        auto* button = Gtk::make_managed<Gtk::Button>(view.button);
        button->get_style_context()->add_class("filled");
        button->set_valign(Gtk::ALIGN_CENTER);
        setControlKey(*button, "update-now");
        const BannerAction action = view.action;
        button->signal_clicked().connect([this, action] {
            AppUpdates& updates = state().updates();
            if (action == BannerAction::install)
                updates.install();
            else
                scope_.spawn(updateApp(&updates), "getting the new version");
        });
        row->pack_start(*button, Gtk::PACK_SHRINK);
    }
    if (view.closable) {
        Gtk::Button* close = iconButton("close", "Not now", "update-dismiss");
        close->signal_clicked().connect([this] { state().updates().dismiss(); });
        row->pack_start(*close, Gtk::PACK_SHRINK);
    }

    // Set in from the window's edges: the pages place it first, at their very top.
    auto* strip = Gtk::make_managed<Strip>(row);
    strip->set_margin_start(20);
    strip->set_margin_end(20);
    strip->set_margin_top(12);
    pack_start(*strip, Gtk::PACK_SHRINK);
    show_all();
}

void UpdateBanner::_paintColours() {
    const ColorScheme& s = Theme::of(*this).scheme;
    css_->load_from_data(".update-banner-icon { color: " + s.primary.css() + "; }\n");
}

} // namespace qv
