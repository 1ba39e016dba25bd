#pragma once
// Keeps one theme in force per screen: builds the CSS provider of each theme once, swaps
// providers when the palette or the appearance changes, and blends the drawn pieces' colours
// over 200 ms (at once when calm). "Device" appearance follows the desktop's dark preference:
// the settings portal's colour scheme when a portal answers, else GTK's prefer-dark setting.

#include "src/ui/app_palette.h"
#include "src/ui/theme.h"

#include <gdkmm/screen.h>
#include <gtkmm/cssprovider.h>
#include <sigc++/signal.h>

#include <map>
#include <memory>
#include <optional>
#include <string_view>

namespace qv {

class ThemeController {
public:
    ~ThemeController();
    ThemeController(const ThemeController&) = delete;
    ThemeController& operator=(const ThemeController&) = delete;

    // The controller of a screen, made and attached on first use.
    static ThemeController& forScreen(const Glib::RefPtr<Gdk::Screen>& screen);
    // The controller of w's screen, if one was made.
    static ThemeController* find(const Gtk::Widget& w);

    void set(AppPalette palette, Appearance appearance);
    void setPalette(AppPalette palette) { set(palette, appearance_); }
    void setAppearance(Appearance appearance) { set(palette_, appearance); }
    // The names the settings store ("forest", "system" …); unknown names fall back.
    void setByName(std::string_view palette, std::string_view appearance);

    AppPalette palette() const { return palette_; }
    Appearance appearance() const { return appearance_; }
    bool dark() const { return target_->dark(); }
    // The theme to paint with now: a blend while a change animates.
    const Theme& current() const { return blended_ ? *blended_ : *target_; }
    const Theme& target() const { return *target_; }
    bool animating() const { return tickId_ != 0; }
    // Jumps to the end of a running change.
    void finishAnimation();

    // The desktop's dark preference as last seen.
    bool systemPrefersDark() const;
    // Emitted when the theme in force changes and on every animation frame.
    sigc::signal<void()>& signalChanged() { return changed_; }

    // The provider of a theme, built on first use; exposed for measuring.
    Glib::RefPtr<Gtk::CssProvider> providerFor(AppPalette palette, bool dark);

private:
    explicit ThemeController(Glib::RefPtr<Gdk::Screen> screen);
    void _apply(bool animate);
    void _onFrame();
    void _watchDesktop();
    void _repaint();

    Glib::RefPtr<Gdk::Screen> screen_;
    AppPalette palette_ = AppPalette::forest;
    Appearance appearance_ = Appearance::system;
    std::map<int, Theme> days_;
    std::map<int, Glib::RefPtr<Gtk::CssProvider>> providers_;
    Glib::RefPtr<Gtk::CssProvider> installed_;
    const Theme* target_ = nullptr;
    std::optional<Theme> from_;
    std::optional<Theme> blended_;
    gint64 animStart_ = 0;
    guint tickId_ = 0;
    std::optional<bool> portalDark_;
    bool gtkDark_ = false;
    struct Portal;
    std::unique_ptr<Portal> portal_;
    gulong settingsHandler_ = 0;
    sigc::signal<void()> changed_;
};

} // namespace qv
