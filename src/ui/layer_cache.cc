#include "src/ui/layer_cache.h"

#include "src/ui/painting.h"

#include <cmath>

namespace qv {
namespace {

// Fractions of a pixel closer than this count as the same position.
double quantize(double v) {
    return std::round(v * 256) / 256;
}

} // namespace

void LayerCache::clear() {
    surface_.clear();
    key_ = {};
    reused_ = false;
}

void LayerCache::paint(const Cairo::RefPtr<Cairo::Context>& cr, const Key& key, double x, double y,
                       double w, double h, const Draw& draw) {
    reused_ = false;
    if (w <= 0 || h <= 0)
        return;
    const cairo_matrix_t m = paint::toPixels(cr);
    // Kept pixels only line up under scaling and translation; anything else is painted as is.
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0) {
        cr->save();
        draw(cr);
        cr->restore();
        return;
    }
    // The box in pixels, widened to whole pixels; the part of a pixel it starts at shapes the
    // anti-aliasing, so it is part of what the kept pixels depend on.
    const double left = m.xx * x + m.x0, top = m.yy * y + m.y0;
    const double px = std::floor(left), py = std::floor(top);
    const double fracX = quantize(left - px), fracY = quantize(top - py);
    const int pw = int(std::ceil(left + m.xx * w - px)), ph = int(std::ceil(top + m.yy * h - py));

    const bool same = surface_ && key == key_ && box_[0] == x && box_[1] == y && box_[2] == w &&
                      box_[3] == h && scaleX_ == m.xx && scaleY_ == m.yy && fracX_ == fracX &&
                      fracY_ == fracY;
    // Layer pixel (i, j) is target pixel (px + i, py + j); a piece moved by whole pixels (a
    // scrolled page) still lines up with what was kept.
    cairo_matrix_t toLayer = m;
    toLayer.x0 -= px;
    toLayer.y0 -= py;
    reused_ = same;
    if (!same) {
        auto target = cr->get_group_target();
        double sx = 1, sy = 1;
        cairo_surface_get_device_scale(target->cobj(), &sx, &sy);
        // A similar surface takes the target's scale and is sized in its units: ask for enough
        // units to hold pw × ph pixels, then count in pixels.
        const int uw = int(std::ceil(pw / sx)), uh = int(std::ceil(ph / sy));
        // Fresh memory is slow to touch the first time; a surface of the same size (a colour
        // animating, a piece moved) is cleared and painted again instead.
        const bool keepSurface = surface_ && units_[0] == uw && units_[1] == uh &&
                                 targetScale_[0] == sx && targetScale_[1] == sy;
        if (!keepSurface) {
            surface_ = Cairo::Surface::create(target, Cairo::CONTENT_COLOR_ALPHA, uw, uh);
            cairo_surface_set_device_scale(surface_->cobj(), 1, 1);
            units_[0] = uw;
            units_[1] = uh;
            targetScale_[0] = sx;
            targetScale_[1] = sy;
        }
        auto lc = Cairo::Context::create(surface_);
        if (keepSurface) {
            lc->set_operator(Cairo::OPERATOR_CLEAR);
            lc->paint();
            lc->set_operator(Cairo::OPERATOR_OVER);
        }
        cairo_set_matrix(lc->cobj(), &toLayer);
        draw(lc);
        surface_->flush();
        key_ = key;
        box_[0] = x;
        box_[1] = y;
        box_[2] = w;
        box_[3] = h;
        scaleX_ = m.xx;
        scaleY_ = m.yy;
        fracX_ = fracX;
        fracY_ = fracY;
    }
    cr->save();
    auto pattern = Cairo::SurfacePattern::create(surface_);
    cairo_pattern_set_matrix(pattern->cobj(), &toLayer);
    pattern->set_filter(Cairo::FILTER_NEAREST);
    cr->set_source(pattern);
    cr->paint();
    cr->restore();
}

} // namespace qv
