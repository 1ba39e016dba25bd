/*
 * Lays out one child horizontally centred at the smaller of the allocated width and the limit,
 * always with the full allocated height. It asks for height-for-width, so the child's height is
 * measured at the width it will actually get. A limit that is zero, negative, infinite or NaN
 * means no limit, and changing the limit starts a new size negotiation.
 */
#pragma once
// Centres its child and keeps it no wider than a limit, giving it the whole width below that.

#include <gtkmm/bin.h>

#include <algorithm>
#include <cmath>

namespace qv {

class WidthLimit : public Gtk::Bin {
public:
    explicit WidthLimit(double maxWidth) : maxWidth_(maxWidth) {}
    void setMaxWidth(double maxWidth) {
        if (maxWidth != maxWidth_) {
            maxWidth_ = maxWidth;
            queue_resize();
        }
    }

protected:
    Gtk::SizeRequestMode get_request_mode_vfunc() const override {
        // Height-for-width makes GTK ask get_preferred_height_for_width_vfunc at a real width,
        // which is then narrowed to the limit before the child is asked.
        return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
    }
    void get_preferred_width_vfunc(int& minimum, int& natural) const override {
        minimum = natural = 0;
        if (const Gtk::Widget* child = get_child())
            child->get_preferred_width(minimum, natural);
        // Only the natural width is capped, so a parent can still give less than the limit but
        // isn't asked for more.
        natural = _inner(natural);
    }
    void get_preferred_height_for_width_vfunc(int width, int& minimum,
                                              int& natural) const override {
        minimum = natural = 0;
        if (const Gtk::Widget* child = get_child())
            child->get_preferred_height_for_width(_inner(width), minimum, natural);
    }
    void get_preferred_height_vfunc(int& minimum, int& natural) const override {
        minimum = natural = 0;
        if (const Gtk::Widget* child = get_child())
            child->get_preferred_height(minimum, natural);
    }
    void get_preferred_width_for_height_vfunc(int, int& minimum, int& natural) const override {
        get_preferred_width_vfunc(minimum, natural);
    }
    void on_size_allocate(Gtk::Allocation& a) override {
        set_allocation(a);
        if (Gtk::Widget* child = get_child()) {
            const int w = _inner(a.get_width());
            // With a 1000-pixel allocation at x 0 and a limit of 640, the child gets x 180 and
            // width 640; below the limit it gets x 0 and the whole width.
            Gtk::Allocation inner(a.get_x() + (a.get_width() - w) / 2, a.get_y(), w,
                                  a.get_height());
            child->size_allocate(inner);
        }
    }

private:
    int _inner(int width) const {
        if (maxWidth_ <= 0 || !std::isfinite(maxWidth_))
            return width;
        // The conversion drops any fraction of the limit, so 640.9 gives 640.
        return std::min(width, int(maxWidth_));
    }
    double maxWidth_;
};

} // namespace qv
