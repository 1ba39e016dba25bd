/*
 * Lays out and draws a single-child Gtk::Bin whose subclasses supply the insets, overflow and
 * painting. Size requests add the content insets to the child's own request. Allocation places the
 * child inside those insets and widens the clip by the overflow. on_draw runs the background, then
 * the content with its clip, then the foreground, in that order. The background's LayerCache is
 * cleared on unmap, so kept layers live only while the widget is mapped.
 */
#include "src/ui/drawn_bin.h"

#include <cmath>

namespace qv {

// Without its own GdkWindow the widget draws on its parent's window.
DrawnBin::DrawnBin(std::string layerKind) : background_(std::move(layerKind)) {
    set_has_window(false);
}

// Replaces any existing child; passing null leaves the bin empty.
void DrawnBin::setContent(Gtk::Widget* child) {
    if (get_child())
        remove();
    if (child)
        add(*Gtk::manage(child));
}

// Height-for-width lets wrapping labels in the child report the height they need at the width they
// will get.
Gtk::SizeRequestMode DrawnBin::get_request_mode_vfunc() const {
    return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void DrawnBin::get_preferred_width_vfunc(int& minimum, int& natural) const {
    Insets in = contentInsets();
    // The insets are rounded up; for a DialogCard this adds 24 + 24 = 48.
    int extra = int(std::ceil(in.left + in.right));
    minimum = natural = 0;
    if (const Gtk::Widget* child = get_child(); child && child->get_visible())
        child->get_preferred_width(minimum, natural);
    minimum += extra;
    natural += extra;
}

void DrawnBin::get_preferred_height_vfunc(int& minimum, int& natural) const {
    Insets in = contentInsets();
    int extra = int(std::ceil(in.top + in.bottom));
    minimum = natural = 0;
    if (const Gtk::Widget* child = get_child(); child && child->get_visible())
        child->get_preferred_height(minimum, natural);
    minimum += extra;
    natural += extra;
}

void DrawnBin::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
    Insets in = contentInsets();
    int extra = int(std::ceil(in.top + in.bottom));
    minimum = natural = 0;
    if (const Gtk::Widget* child = get_child(); child && child->get_visible())
        child->get_preferred_height_for_width(
            std::max(0, width - int(std::ceil(in.left + in.right))), minimum, natural);
    minimum += extra;
    natural += extra;
}

void DrawnBin::get_preferred_width_for_height_vfunc(int height, int& minimum, int& natural) const {
    // The given height is ignored, so the width request does not depend on height.
    get_preferred_width_vfunc(minimum, natural);
}

void DrawnBin::on_size_allocate(Gtk::Allocation& a) {
    set_allocation(a);
    Insets in = contentInsets();
    if (Gtk::Widget* child = get_child(); child && child->get_visible()) {
        Gtk::Allocation c(a.get_x() + int(in.left), a.get_y() + int(in.top),
                          std::max(1, a.get_width() - int(std::ceil(in.left + in.right))),
                          std::max(1, a.get_height() - int(std::ceil(in.top + in.bottom))));
        child->size_allocate(c);
    }
    Insets o = overflow();
    Gtk::Allocation clip(a.get_x() - int(std::ceil(o.left)), a.get_y() - int(std::ceil(o.top)),
                         a.get_width() + int(std::ceil(o.left + o.right)),
                         a.get_height() + int(std::ceil(o.top + o.bottom)));
    if (Gtk::Widget* child = get_child(); child && child->get_visible()) {
        Gtk::Allocation cc = child->get_clip();
        // Joining the child's clip makes sure anything the child draws outside its own box is also
        // redrawn.
        clip.join(cc);
    }
    set_clip(clip);
}

void DrawnBin::on_unmap() {
    background_.clear();
    Gtk::Bin::on_unmap();
}

bool DrawnBin::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    const double w = get_allocated_width(), h = get_allocated_height();
    cr->save();
    paintBackground(cr, w, h);
    // Each hook runs inside its own save/restore pair, so a transform or clip set in one does not
    // reach the next.
    cr->restore();
    if (Gtk::Widget* child = get_child()) {
        cr->save();
        clipContent(cr, w, h);
        propagate_draw(*child, cr);
        cr->restore();
    }
    cr->save();
    paintForeground(cr, w, h);
    cr->restore();
    // Returning false lets other draw handlers run.
    return false;
}

} // namespace qv
