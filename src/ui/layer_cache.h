#pragma once
// A piece's slow layers (soft shadows, sunbursts, glows, gradients) painted once into a surface
// like the one being drawn on, lined up with its pixels, and copied on later frames. The copy
// is a plain pixel-for-pixel blend, so the result matches painting the layers directly.

#include "src/ui/color.h"

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <functional>
#include <vector>

namespace qv {

class LayerCache {
public:
    // Everything the layers' look depends on besides the pixel grid: sizes, colours, flags.
    class Key {
    public:
        Key& operator<<(double v) {
            values_.push_back(v);
            return *this;
        }
        Key& operator<<(const Color& c) { return *this << c.r << c.g << c.b << c.a; }
        bool operator==(const Key&) const = default;

    private:
        std::vector<double> values_;
    };

    using Draw = std::function<void(const Cairo::RefPtr<Cairo::Context>&)>;

    // Paints what draw paints inside the box x, y, w, h (user units of cr). draw runs only when
    // the key, the box, the scale or the position within a device pixel changed since the last
    // call; otherwise the kept surface is copied. draw must stay inside the box.
    void paint(const Cairo::RefPtr<Cairo::Context>& cr, const Key& key, double x, double y,
               double w, double h, const Draw& draw);
    // True when the last paint reused the kept surface.
    bool reused() const { return reused_; }
    void clear();

private:
    Cairo::RefPtr<Cairo::Surface> surface_;
    Key key_;
    double box_[4] = {};
    // The device-pixel mapping the surface was made for, less its whole-pixel translation.
    double scaleX_ = 0, scaleY_ = 0, fracX_ = 0, fracY_ = 0;
    // The surface's size in the target's units, and the target's scale it was made for.
    int units_[2] = {};
    double targetScale_[2] = {};
    bool reused_ = false;
};

} // namespace qv
