/*
 * Frees widgets through gtk_widget_destroy, which also detaches them from their parent.
 */
#include "src/ui/widget_tree.h"

#include <gtkmm/container.h>

namespace qv {

void destroyWidget(Gtk::Widget& widget) {
    gtk_widget_destroy(widget.gobj());
}

void destroyChildren(Gtk::Container& container) {
    for (Gtk::Widget* child : container.get_children())
        destroyWidget(*child);
}

} // namespace qv
