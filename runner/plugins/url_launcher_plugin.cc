// Opens web and mailto addresses with the user's default programs.
#include "runner/plugins/plugins.h"

#include <gtk/gtk.h>

namespace {

// Opens addresses through GTK, parented to the view's toplevel window when there is one.
class GtkUrlLauncher : public qv::engine::UrlLauncher {
public:
    explicit GtkUrlLauncher(GtkWidget* view) : view_(view) {}

    // Schemes are compared without regard to case. An address with no scheme or another scheme
    // reports false. done, when set, is called before launch returns.
    void launch(std::string url, std::function<void(bool)> done) override {
        // Only addresses that a browser or mail program should open.
        gchar* scheme = g_uri_parse_scheme(url.c_str());
        bool allowed = scheme && (g_ascii_strcasecmp(scheme, "http") == 0 ||
                                  g_ascii_strcasecmp(scheme, "https") == 0 ||
                                  g_ascii_strcasecmp(scheme, "mailto") == 0);
        g_free(scheme);
        bool opened = false;
        if (allowed) {
            // The view may be null or not yet inside a window. GTK then opens the address with no
            // parent.
            GtkWidget* top = view_ ? gtk_widget_get_toplevel(view_) : nullptr;
            GtkWindow* window = top && GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
            GError* error = nullptr;
            opened = gtk_show_uri_on_window(window, url.c_str(), GDK_CURRENT_TIME, &error);
            if (error) {
                g_message("Could not open %s: %s", url.c_str(), error->message);
                g_error_free(error);
            }
        }
        if (done)
            done(opened);
    }

private:
    // Not owned.
    GtkWidget* view_;
};

} // namespace

void url_launcher_plugin_register_with_registrar(qv::engine::PluginRegistrar* registrar) {
    registrar->plugins().urls = std::make_shared<GtkUrlLauncher>(registrar->view());
}
