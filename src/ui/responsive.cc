/*
 * Builds the width rules from the allocated width of the widget's toplevel window.
 */
#include "src/ui/responsive.h"

#include <gtkmm/widget.h>

namespace qv {

Responsive Responsive::of(const Gtk::Widget& w) {
    const Gtk::Widget* top = const_cast<Gtk::Widget&>(w).get_toplevel();
    // A widget that is not yet in a window gets width 0, so the narrow rules apply.
    if (!top || !top->get_is_toplevel())
        return Responsive(0);
    return Responsive(top->get_allocated_width());
}

} // namespace qv
