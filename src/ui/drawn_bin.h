#pragma once
// Base of the drawn pieces that hold content: paints a background, places the child inside
// insets and lets shadows spill past the allocation.

#include "src/ui/layer_cache.h"

#include <gtkmm/bin.h>

#include <string>

namespace qv {

struct Insets {
    double left = 0, top = 0, right = 0, bottom = 0;
};

class DrawnBin : public Gtk::Bin {
public:
    // layerKind: shares the background's kept layers with other pieces of that kind (see
    // LayerCache); empty keeps them to this piece.
    explicit DrawnBin(std::string layerKind = {});
    // Shorthand for add(*Gtk::manage(child)).
    void setContent(Gtk::Widget* child);

protected:
    virtual Insets contentInsets() const = 0;
    // How far painting reaches beyond the allocation.
    virtual Insets overflow() const { return {}; }
    virtual void paintBackground(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) = 0;
    // Clip for the content; the default leaves it unclipped.
    virtual void clipContent(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {}
    virtual void paintForeground(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {}

    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void get_preferred_width_vfunc(int& minimum, int& natural) const override;
    void get_preferred_height_vfunc(int& minimum, int& natural) const override;
    void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
    void get_preferred_width_for_height_vfunc(int height, int& minimum,
                                              int& natural) const override;
    void on_size_allocate(Gtk::Allocation& allocation) override;
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;
    // A hidden piece lets go of its kept pictures; they are made again when it shows.
    void on_unmap() override;

    // The background's slow layers, kept between frames by the pieces that use it.
    LayerCache background_;
};

} // namespace qv
