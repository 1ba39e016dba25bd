/*
 * Base widget with no window and no child. It asks for the size that naturalSize reports, widens
 * its clip by the overflow so spilled shadows are redrawn, and draws by calling paint at the
 * allocated size inside a save/restore pair.
 */
#include "src/ui/drawn_piece.h"

#include <cmath>

namespace qv {

DrawnPiece::DrawnPiece() {
    set_has_window(false);
}

void DrawnPiece::get_preferred_width_vfunc(int& minimum, int& natural) const {
    double w, h;
    naturalSize(w, h);
    minimum = w < 0 ? 0 : int(std::ceil(w));
    // A negative width gives a minimum of 0 and a natural width equal to its magnitude rounded up,
    // so -120.3 asks for 0 and 121.
    natural = w < 0 ? int(std::ceil(-w)) : minimum;
}

void DrawnPiece::get_preferred_height_vfunc(int& minimum, int& natural) const {
    double w, h;
    naturalSize(w, h);
    // Height is fixed: minimum and natural are both h rounded up.
    minimum = natural = int(std::ceil(h));
}

void DrawnPiece::get_preferred_height_for_width_vfunc(int, int& minimum, int& natural) const {
    // The given width is ignored; the height never changes with it.
    get_preferred_height_vfunc(minimum, natural);
}

void DrawnPiece::get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const {
    get_preferred_width_vfunc(minimum, natural);
}

void DrawnPiece::on_size_allocate(Gtk::Allocation& a) {
    set_allocation(a);
    Insets o = overflow();
    set_clip(Gtk::Allocation(a.get_x() - int(std::ceil(o.left)), a.get_y() - int(std::ceil(o.top)),
                             a.get_width() + int(std::ceil(o.left + o.right)),
                             a.get_height() + int(std::ceil(o.top + o.bottom))));
}

bool DrawnPiece::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    cr->save();
    paint(cr, get_allocated_width(), get_allocated_height());
    cr->restore();
    return false;
}

} // namespace qv
