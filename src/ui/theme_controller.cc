/*
 * Keeps a controller per GDK screen in a static map, each holding the chosen palette and
 * appearance, caches of light themes and CSS providers, and the theme in force. set and desktop
 * changes go through _apply, which picks light or night, installs that theme's provider for the
 * screen, and either jumps or starts a 16 ms timer whose _onFrame blends from the previous look
 * along an ease-out curve. The dark preference comes from GTK's settings, read at construction and
 * on change, and from the desktop settings portal over the session bus, whose answer takes
 * precedence once it arrives.
 */
#include "src/ui/theme_controller.h"

#include "src/ui/calm.h"
#include "src/ui/palette.h"
#include "src/ui/theme_css.h"

#include <gtkmm/stylecontext.h>
#include <gtkmm/widget.h>

#include <cmath>

namespace qv {
namespace {

// Length of a blended change in milliseconds; _onFrame divides the elapsed time by it.
constexpr double kChangeMs = 200;
// Provider key for the night theme: each palette's own int value keys its light theme, and every
// palette shares this one night key.
constexpr int kNightKey = -1;

std::map<GdkScreen*, std::unique_ptr<ThemeController>>& controllers() {
    static std::map<GdkScreen*, std::unique_ptr<ThemeController>> all;
    return all;
}

// color-scheme: 1 prefers dark, 2 prefers light, 0 says nothing.
std::optional<bool> darkFromPortal(GVariant* value) {
    // Takes ownership of value: each wrapping variant is released as it is unwrapped, and the
    // innermost one is released at the end.
    while (value && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
        GVariant* inner = g_variant_get_variant(value);
        g_variant_unref(value);
        value = inner;
    }
    // Any other number or type leaves the result empty, so systemPrefersDark falls back to GTK's
    // setting.
    std::optional<bool> out;
    if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) {
        guint32 v = g_variant_get_uint32(value);
        if (v == 1)
            out = true;
        else if (v == 2)
            out = false;
    }
    if (value)
        g_variant_unref(value);
    return out;
}

} // namespace

struct ThemeController::Portal {
    // Cancelled in the destructor, so pending bus and Read calls complete with an error instead of
    // reaching a freed controller.
    GCancellable* cancellable = g_cancellable_new();
    GDBusConnection* bus = nullptr;
    guint subscription = 0;
    ~Portal() {
        g_cancellable_cancel(cancellable);
        if (bus && subscription)
            g_dbus_connection_signal_unsubscribe(bus, subscription);
        if (bus)
            g_object_unref(bus);
        g_object_unref(cancellable);
    }
};

ThemeController::ThemeController(Glib::RefPtr<Gdk::Screen> screen) : screen_(std::move(screen)) {
    // GTK's preference is read before the first _apply so that a system appearance starts on the
    // right side.
    if (GtkSettings* settings = gtk_settings_get_for_screen(screen_->gobj())) {
        gboolean preferDark = FALSE;
        g_object_get(settings, "gtk-application-prefer-dark-theme", &preferDark, nullptr);
        gtkDark_ = preferDark;
    }
    // Handlers that call back into this controller are connected only once its theme is in
    // force: a constructor that failed after connecting them would leave them on freed memory.
    _apply(false);
    _watchDesktop();
}

ThemeController::~ThemeController() {
    if (tickId_)
        g_source_remove(tickId_);
    if (settingsHandler_)
        g_signal_handler_disconnect(gtk_settings_get_for_screen(screen_->gobj()), settingsHandler_);
    if (installed_)
        Gtk::StyleContext::remove_provider_for_screen(screen_, installed_);
}

ThemeController& ThemeController::forScreen(const Glib::RefPtr<Gdk::Screen>& screen) {
    auto& all = controllers();
    // Keyed by the raw GdkScreen pointer, so later calls for the same screen return the same
    // controller.
    auto it = all.find(screen->gobj());
    if (it == all.end())
        it = all.emplace(screen->gobj(),
                         std::unique_ptr<ThemeController>(new ThemeController(screen)))
                 .first;
    return *it->second;
}

ThemeController* ThemeController::find(const Gtk::Widget& w) {
    auto& all = controllers();
    if (all.empty())
        return nullptr;
    auto it = all.find(gtk_widget_get_screen(const_cast<GtkWidget*>(w.gobj())));
    return it == all.end() ? nullptr : it->second.get();
}

void ThemeController::set(AppPalette palette, Appearance appearance) {
    // Repeating the current choice does nothing, so no repaint or animation starts.
    if (palette == palette_ && appearance == appearance_)
        return;
    palette_ = palette;
    appearance_ = appearance;
    _apply(true);
}

void ThemeController::setByName(std::string_view palette, std::string_view appearance) {
    set(paletteFromName(palette, palette_), appearanceFromName(appearance, appearance_));
}

bool ThemeController::systemPrefersDark() const {
    // A portal answer, light or dark, wins; GTK's setting counts only while the portal has given
    // none.
    return portalDark_.value_or(gtkDark_);
}

Glib::RefPtr<Gtk::CssProvider> ThemeController::providerFor(AppPalette palette, bool dark) {
    // Night is one theme for every palette. Light themes are built per palette into days_ and kept
    // there, and since std::map nodes never move, pointers to them stay valid.
    const int key = dark ? kNightKey : int(palette);
    auto& provider = providers_[key];
    if (!provider) {
        const Theme* theme = &nightTheme();
        if (!dark) {
            auto [it, fresh] = days_.try_emplace(key);
            if (fresh)
                it->second = lightThemeFor(palette);
            theme = &it->second;
        }
        provider = Gtk::CssProvider::create();
        // A style sheet GTK refuses leaves the provider empty: the window keeps GTK's own look
        // and everything else goes on working.
        GError* error = nullptr;
        const std::string css = themeCss(*theme);
        if (!gtk_css_provider_load_from_data(provider->gobj(), css.data(), gssize(css.size()),
                                             &error)) {
            g_warning("Theme style sheet not loaded: %s", error ? error->message : "?");
            g_clear_error(&error);
        }
    }
    return provider;
}

void ThemeController::_apply(bool animate) {
    const bool dark = appearance_ == Appearance::dark ||
                      (appearance_ == Appearance::system && systemPrefersDark());
    // Must come first: for a light theme this call puts the palette's entry into days_, which the
    // at() call below requires.
    auto provider = providerFor(palette_, dark);
    const Theme* next = dark ? &nightTheme() : &days_.at(int(palette_));
    // A pointer comparison: the same cached theme means nothing changes.
    if (next == target_)
        return;
    // Animates only a change away from an existing target, and only when calm() is false; it
    // starts from the theme painted now, so a change made mid-animation blends from that midpoint.
    if (animate && target_ && !calm()) {
        from_ = current();
        animStart_ = g_get_monotonic_time();
        // The timer fires about every 16 ms and keeps running until finishAnimation removes it.
        if (!tickId_)
            tickId_ = g_timeout_add(
                16,
                +[](gpointer self) -> gboolean {
                    static_cast<ThemeController*>(self)->_onFrame();
                    return G_SOURCE_CONTINUE;
                },
                this);
    } else {
        finishAnimation();
    }
    target_ = next;
    // The new provider is added before the old one is removed, so the screen always has an
    // application-priority sheet.
    if (provider != installed_) {
        Gtk::StyleContext::add_provider_for_screen(screen_, provider,
                                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        if (installed_)
            Gtk::StyleContext::remove_provider_for_screen(screen_, installed_);
        installed_ = provider;
    }
    // With a timer running, the first frame is painted at once; otherwise the new theme is shown
    // directly.
    if (tickId_)
        _onFrame();
    else
        _repaint();
}

void ThemeController::_onFrame() {
    // Monotonic time is in microseconds, so 100 ms into a change gives t = 100000 / 1000 / 200 =
    // 0.5.
    double t = (g_get_monotonic_time() - animStart_) / 1000.0 / kChangeMs;
    if (t >= 1.0 || !from_) {
        finishAnimation();
        _repaint();
        return;
    }
    // Cubic ease-out: t = 0.5 gives eased = 1 − 0.5³ = 0.875, so most of the change happens early.
    double eased = 1.0 - std::pow(1.0 - t, 3.0);
    blended_ = from_->lerp(*target_, eased);
    _repaint();
}

void ThemeController::finishAnimation() {
    if (tickId_) {
        g_source_remove(tickId_);
        tickId_ = 0;
    }
    // Clearing both makes current() return the target again.
    from_.reset();
    blended_.reset();
}

void ThemeController::_repaint() {
    // Only toplevels on this controller's screen are queued for drawing; freeing the list does not
    // free the windows.
    GList* tops = gtk_window_list_toplevels();
    for (GList* l = tops; l; l = l->next)
        if (gtk_widget_get_screen(GTK_WIDGET(l->data)) == screen_->gobj())
            gtk_widget_queue_draw(GTK_WIDGET(l->data));
    g_list_free(tops);
    changed_.emit();
}

void ThemeController::_watchDesktop() {
    GtkSettings* settings = gtk_settings_get_for_screen(screen_->gobj());
    if (settings) {
        // The handler id is kept so the destructor can disconnect it; each change re-reads the
        // setting and applies it with animation.
        settingsHandler_ =
            g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme",
                             G_CALLBACK(+[](GObject* s, GParamSpec*, gpointer self) {
                                 auto* c = static_cast<ThemeController*>(self);
                                 gboolean v = FALSE;
                                 g_object_get(s, "gtk-application-prefer-dark-theme", &v, nullptr);
                                 c->gtkDark_ = v;
                                 c->_apply(true);
                             }),
                             this);
    }
    // Without a session bus there is no portal; asking would only try to start a bus.
    if (!g_getenv("DBUS_SESSION_BUS_ADDRESS"))
        return;
    portal_ = std::make_unique<Portal>();
    // The connection arrives asynchronously; its callback first subscribes to changes in the
    // appearance namespace and then asks once for the current colour scheme.
    g_bus_get(
        G_BUS_TYPE_SESSION, portal_->cancellable,
        +[](GObject*, GAsyncResult* res, gpointer self) {
            GError* error = nullptr;
            GDBusConnection* bus = g_bus_get_finish(res, &error);
            if (!bus) {
                g_error_free(error);
                return; // cancelled with its controller, or no bus: keep GTK's preference
            }
            auto* c = static_cast<ThemeController*>(self);
            c->portal_->bus = bus;
            c->portal_->subscription = g_dbus_connection_signal_subscribe(
                bus, "org.freedesktop.portal.Desktop", "org.freedesktop.portal.Settings",
                "SettingChanged", "/org/freedesktop/portal/desktop", "org.freedesktop.appearance",
                G_DBUS_SIGNAL_FLAGS_NONE,
                +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                    GVariant* params, gpointer self) {
                    const gchar *ns = nullptr, *key = nullptr;
                    GVariant* value = nullptr;
                    // ns and key point into params, while value is a new reference: darkFromPortal
                    // releases it, or the else branch does for other keys.
                    g_variant_get(params, "(&s&sv)", &ns, &key, &value);
                    if (g_strcmp0(key, "color-scheme") == 0) {
                        auto* c = static_cast<ThemeController*>(self);
                        c->portalDark_ = darkFromPortal(value);
                        c->_apply(true);
                    } else if (value) {
                        g_variant_unref(value);
                    }
                },
                c, nullptr);
            // Read waits up to 3000 ms and is cancelled together with the Portal.
            g_dbus_connection_call(
                bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                "org.freedesktop.portal.Settings", "Read",
                g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"),
                G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 3000, c->portal_->cancellable,
                +[](GObject* bus, GAsyncResult* res, gpointer self) {
                    GError* error = nullptr;
                    GVariant* reply =
                        g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), res, &error);
                    if (!reply) {
                        g_error_free(error); // no portal: GTK's preference stands
                        return;
                    }
                    GVariant* value = nullptr;
                    // The reply is released at once; value holds its own reference, which is
                    // passed on to darkFromPortal.
                    g_variant_get(reply, "(v)", &value);
                    g_variant_unref(reply);
                    auto* c = static_cast<ThemeController*>(self);
                    c->portalDark_ = darkFromPortal(value);
                    c->_apply(true);
                },
                c);
        },
        this);
}

} // namespace qv
