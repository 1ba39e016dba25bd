/*
 * Reads reduced motion from GTK's gtk-enable-animations setting. On the first access that finds a
 * settings object, it connects once to that setting's change notification and re-emits calm()
 * through one shared signal.
 */
#include "src/ui/calm.h"

#include <gtk/gtk.h>

namespace qv {
namespace {

GtkSettings* settings() {
    GtkSettings* s = gtk_settings_get_default();
    // Set only once a settings object exists, so calls made with no display try the connection
    // again later.
    static bool watching = false;
    if (s && !watching) {
        watching = true;
        g_signal_connect(
            s, "notify::gtk-enable-animations",
            G_CALLBACK(+[](GObject*, GParamSpec*, gpointer) { signalCalmChanged().emit(calm()); }),
            nullptr);
    }
    return s;
}

} // namespace

bool calm() {
    GtkSettings* s = settings();
    if (!s)
        return false;
    gboolean enabled = TRUE;
    g_object_get(s, "gtk-enable-animations", &enabled, nullptr);
    return !enabled;
}

sigc::signal<void(bool)>& signalCalmChanged() {
    static sigc::signal<void(bool)> signal;
    settings();
    return signal;
}

} // namespace qv
