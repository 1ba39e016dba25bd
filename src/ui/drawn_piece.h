#pragma once
// Base of the drawn pieces without content: a fixed size request, a paint rule and room for
// shadows that spill past the allocation.

#include "src/ui/drawn_bin.h"

#include <gtkmm/widget.h>

namespace qv {

class DrawnPiece : public Gtk::Widget {
public:
    DrawnPiece();
    // Paints the piece at w × h; public so that it can be drawn onto any surface.
    virtual void paint(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) = 0;

protected:
    // Natural size; a negative width means "as wide as given" (minimum 0).
    virtual void naturalSize(double& w, double& h) const = 0;
    virtual Insets overflow() const { return {}; }

    void get_preferred_width_vfunc(int& minimum, int& natural) const override;
    void get_preferred_height_vfunc(int& minimum, int& natural) const override;
    void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
    void get_preferred_width_for_height_vfunc(int height, int& minimum,
                                              int& natural) const override;
    void on_size_allocate(Gtk::Allocation& allocation) override;
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
};

} // namespace qv
