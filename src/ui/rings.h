#pragma once
// The splash's background rings: two faint circles, a soft mint disc and four small dots.
// Static: it never needs repainting.

#include <cairomm/context.h>
#include <gtkmm/drawingarea.h>

namespace qv {

void paintRings(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height);

class Rings : public Gtk::DrawingArea {
protected:
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
};

} // namespace qv
