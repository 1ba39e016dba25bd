#pragma once
// The small logo with the wordmark: the mint tile with Vik, then "Quor" in the colour set's ink
// and "Vik" in amber (night) or brand brown (day). Announced as the heading "QuorVik". Given
// less room than it asks for, it draws itself smaller.

#include <gdkmm/pixbuf.h>
#include <gtkmm/drawingarea.h>

namespace qv {

class BrandMark : public Gtk::DrawingArea {
public:
    BrandMark();

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override;
    void get_preferred_width_vfunc(int& minimum, int& natural) const override;
    void get_preferred_height_vfunc(int& minimum, int& natural) const override;
    void get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const override;
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

private:
    Glib::RefPtr<Pango::Layout> _wordmark() const;
    double _naturalWidth() const;

    Glib::RefPtr<Gdk::Pixbuf> icon_;
};

} // namespace qv
