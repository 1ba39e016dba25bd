/*
 * Puts one key into both the widget name and, when the widget has one, its accessible id.
 */
#include "src/ui/control_key.h"

#include <gtkmm/widget.h>

namespace qv {

void setControlKey(Gtk::Widget& w, const std::string& key) {
    w.set_name(key);
    if (AtkObject* a = gtk_widget_get_accessible(w.gobj()))
        atk_object_set_accessible_id(a, key.c_str());
}

} // namespace qv
