/*
 * Shows the page for a child whose pack is not on the device. rebuild reads the library through
 * NoPackFacts::of and noPackView. It rebuilds the column with _build when the case or the error
 * text differs from what is shown, and otherwise changes the message, bar and label in place with
 * _update. Buttons spawn coroutines on scope_: _download and _retry reset error_, update their
 * flags and call scheduleRebuild so the page follows, and "Back" chooses no child. One provider
 * owned by the screen colours the icon, the error and the bar from the theme, and is reloaded
 * whenever the theme controller signals a change.
 */
#include "src/home/no_pack_screen.h"

#include "src/ui/app_page.h"
#include "src/ui/control_key.h"
#include "src/ui/icon.h"
#include "src/ui/theme.h"
#include "src/ui/theme_controller.h"
#include "src/ui/widget_tree.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/progressbar.h>

namespace qv {

namespace {

// The height matches the 8px min-height the stylesheet gives the bar's trough and fill.
constexpr int kBarWidth = 260, kBarHeight = 8;

void useCss(Gtk::Widget& w, const Glib::RefPtr<Gtk::CssProvider>& css) {
    // Above the theme's own sheet, which sits at the application priority.
    w.get_style_context()->add_provider(css, GTK_STYLE_PROVIDER_PRIORITY_APPLICATION + 1);
}

// Wraps at about 38 characters and centres each line; role is the style class for the text size.
Gtk::Label* sentence(const std::string& text, const char* role) {
    auto* label = Gtk::make_managed<Gtk::Label>(text);
    label->set_line_wrap(true);
    label->set_justify(Gtk::JUSTIFY_CENTER);
    label->set_max_width_chars(38);
    label->get_style_context()->add_class(role);
    return label;
}

Task<void> leaveForPicker(AppState* state) {
    // Choosing no child is what takes "Back" to the profile picker.
    co_await state->choose(std::nullopt);
}

} // namespace

NoPackScreen::NoPackScreen(std::string nickname)
    : Screen(Changes::packs | Changes::household), nickname_(std::move(nickname)),
      css_(Gtk::CssProvider::create()) {
    // page_ and column_ are made once and live as long as the screen; rebuilds only replace
    // column_'s children.
    setControlKey(*this, "no-pack");
    page_ = Gtk::make_managed<AppPage>(nickname_, false);
    column_ = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    column_->set_halign(Gtk::ALIGN_CENTER);
    column_->set_valign(Gtk::ALIGN_CENTER);
    column_->property_margin() = 24;
    page_->setContent(*column_);
    pack_start(*page_, Gtk::PACK_EXPAND_WIDGET);
    // Painting here loads the sheet before any rebuild's widgets take it.
    _paintColours();
}

void NoPackScreen::rebuild() {
    AppState& s = state();
    // The theme signal is hooked once, as soon as find succeeds; until then each rebuild repaints
    // the colours. track_obj cuts the connection when this screen is destroyed.
    if (!watchingTheme_) {
        if (ThemeController* themes = ThemeController::find(*this)) {
            themes->signalChanged().connect(sigc::track_obj([this] { _paintColours(); }, *this));
            watchingTheme_ = true;
        }
        _paintColours();
    }
    const NoPackView view =
        noPackView(NoPackFacts::of(s.library(), s.currentSlug(), s.packError().has_value()));
    // shownCase_ starts empty, so the first rebuild always builds. Later, download progress going
    // from 0.4 to 0.5 stays in the downloading case with the same error, so only _update runs.
    if (shownCase_ == view.kind && shownError_ == error_)
        _update(view);
    else
        _build(view);
}

void NoPackScreen::_build(const NoPackView& view) {
    destroyChildren(*column_);
    // destroyChildren destroyed the widgets these pointed at; cases without a bar or label leave
    // them null, which _update checks.
    bar_ = nullptr;
    progressLabel_ = nullptr;
    retry_ = nullptr;

    Gtk::Label* icon = iconLabel(view.icon, 48);
    icon->get_style_context()->add_class("no-pack-icon");
    useCss(*icon, css_);
    column_->pack_start(*icon, Gtk::PACK_SHRINK);

    // message_ is set by every build, and _update runs only after a build has set shownCase_, so
    // _update can use it without a check.
    message_ = sentence(view.message, "title-large");
    setControlKey(*message_, "no-pack-message");
    message_->set_margin_top(12);
    column_->pack_start(*message_, Gtk::PACK_SHRINK);

    switch (view.control) {
    case NoPackControl::progress: {
        auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
        box->set_margin_top(16);
        box->set_halign(Gtk::ALIGN_CENTER);
        bar_ = Gtk::make_managed<Gtk::ProgressBar>();
        bar_->set_size_request(kBarWidth, kBarHeight);
        bar_->set_halign(Gtk::ALIGN_CENTER);
        bar_->set_fraction(view.fraction);
        setControlKey(*bar_, "pack-progress");
        setAccessibleName(*bar_, "Download progress");
        useCss(*bar_, css_);
        box->pack_start(*bar_, Gtk::PACK_SHRINK);
        progressLabel_ = Gtk::make_managed<Gtk::Label>(view.progressLabel);
        progressLabel_->get_style_context()->add_class("body-medium");
        progressLabel_->get_style_context()->add_class("on-surface-variant");
        setControlKey(*progressLabel_, "pack-progress-label");
        box->pack_start(*progressLabel_, Gtk::PACK_SHRINK);
        column_->pack_start(*box, Gtk::PACK_SHRINK);
        break;
    }
    case NoPackControl::download: {
        auto* button = Gtk::make_managed<Gtk::Button>();
        button->get_style_context()->add_class("filled");
        auto* inside = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
        inside->pack_start(*iconLabel("download", 20), Gtk::PACK_SHRINK);
        inside->pack_start(*Gtk::make_managed<Gtk::Label>("Download"), Gtk::PACK_SHRINK);
        inside->set_halign(Gtk::ALIGN_CENTER);
        button->add(*inside);
        button->set_halign(Gtk::ALIGN_CENTER);
        button->set_margin_top(16);
        setControlKey(*button, "download-pack");
        setAccessibleName(*button, "Download");
        button->signal_clicked().connect([this] {
            // The slug is read when the button is pressed, not when it was built; with no slug
            // chosen the press does nothing.
            if (auto slug = state().currentSlug())
                scope_.spawn(_download(*slug), "downloading the child's pack");
        });
        column_->pack_start(*button, Gtk::PACK_SHRINK);
        break;
    }
    case NoPackControl::retry: {
        retry_ = Gtk::make_managed<Gtk::Button>("Try again");
        retry_->set_halign(Gtk::ALIGN_CENTER);
        retry_->set_margin_top(16);
        setControlKey(*retry_, "retry-catalogue");
        retry_->signal_clicked().connect([this] {
            // One catalogue request at a time; a second press while it runs changes nothing.
            if (!refreshing_)
                scope_.spawn(_retry(), "fetching the pack catalogue");
        });
        column_->pack_start(*retry_, Gtk::PACK_SHRINK);
        break;
    }
    case NoPackControl::none:
        break;
    }

    // An error from a failed download shows under the case's control; its arrival or removal
    // forces a full build, since shownError_ then differs.
    if (error_) {
        Gtk::Label* error = sentence(*error_, "body-large");
        error->get_style_context()->add_class("no-pack-error");
        useCss(*error, css_);
        error->set_margin_top(12);
        setControlKey(*error, "no-pack-error");
        column_->pack_start(*error, Gtk::PACK_SHRINK);
    }

    auto* back = Gtk::make_managed<Gtk::Button>("Back");
    back->get_style_context()->add_class("text");
    back->set_halign(Gtk::ALIGN_CENTER);
    back->set_margin_top(16);
    setControlKey(*back, "back");
    back->signal_clicked().connect(
        [this] { scope_.spawn(leaveForPicker(&state()), "going back to the profile picker"); });
    column_->pack_start(*back, Gtk::PACK_SHRINK);

    column_->show_all();
    // Recorded so the next rebuild can tell a new case or error from progress within the same one.
    shownCase_ = view.kind;
    shownError_ = error_;
}

void NoPackScreen::_update(const NoPackView& view) {
    // Each value is set only when it differs, so unchanged text and fractions are not set again.
    if (message_->get_text() != view.message)
        message_->set_text(view.message);
    if (bar_ && bar_->get_fraction() != view.fraction)
        bar_->set_fraction(view.fraction);
    if (progressLabel_ && progressLabel_->get_text() != view.progressLabel)
        progressLabel_->set_text(view.progressLabel);
}

// load_from_data replaces the provider's whole sheet, so the widgets already holding css_ take the
// new colours without being rebuilt. The bar rules strip padding, borders and background images so
// trough and fill draw as plain 8px rounded bars in the two scheme colours.
void NoPackScreen::_paintColours() {
    const ColorScheme& s = Theme::of(*this).scheme;
    const std::string trough = s.surfaceContainerHighest.css(), fill = s.primary.css();
    css_->load_from_data(
        ".no-pack-icon { color: " + s.primary.css() + "; }\n" +
        ".no-pack-error { color: " + s.error.css() + "; }\n" +
        "progressbar { padding: 0; }\n"
        "progressbar trough { min-height: 8px; min-width: 0; border: none; border-radius: 4px;"
        " padding: 0; background-image: none; background-color: " +
        trough + "; }\n" +
        "progressbar progress { min-height: 8px; border: none; border-radius: 4px; margin: 0;"
        " background-image: none; background-color: " +
        fill + "; }\n");
}

Task<void> NoPackScreen::_download(std::string slug) {
    // Clearing the error and rebuilding first takes an old error off the page before the new
    // attempt; only PackDownloadException is caught here.
    error_.reset();
    scheduleRebuild();
    try {
        co_await state().library().download(slug);
    } catch (const PackDownloadException& e) {
        // Only reached while this screen exists: its scope ends the download's wait with it.
        error_ = e.message();
        scheduleRebuild();
    }
}

Task<void> NoPackScreen::_retry() {
    // refreshing_ stays true for the whole request, which the "Try again" handler checks, and is
    // cleared after it whether the refresh succeeded or threw a std::exception.
    error_.reset();
    refreshing_ = true;
    scheduleRebuild();
    try {
        co_await state().library().refresh();
    } catch (const std::exception& e) {
        // A damaged saved catalogue: the page stays as it is and says why no more than before.
        g_message("Fetching the pack catalogue failed: %s", e.what());
    }
    refreshing_ = false;
    scheduleRebuild();
}

} // namespace qv
