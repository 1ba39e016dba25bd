#include "src/ui/glass.h"

#include "src/ui/painting.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qv {
namespace {

// The blur has no detail finer than sigma, so it is worked at a few pixels per sigma.
double perUnitFor(const Cairo::RefPtr<Cairo::Context>& cr, double sigma) {
    return std::min(paint::deviceScale(cr), 4.0 / sigma);
}

// What is already painted under the box 0, 0, w, h of cr (with a margin of twice sigma), copied
// at perUnit pixels per unit.
Cairo::RefPtr<Cairo::ImageSurface> sampleBehind(const Cairo::RefPtr<Cairo::Context>& cr, double w,
                                                double h, double sigma, double perUnit) {
    const double pad = 2 * sigma;
    const int iw = int(std::ceil((w + 2 * pad) * perUnit)),
              ih = int(std::ceil((h + 2 * pad) * perUnit));
    auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, iw, ih);
    auto ic = Cairo::Context::create(image);
    ic->scale(perUnit, perUnit);
    ic->translate(pad, pad);
    // The pixel under user point u of cr lies at ctm·u in the target's pattern space.
    Cairo::Matrix ctm;
    cr->get_matrix(ctm);
    auto backdrop = Cairo::SurfacePattern::create(cr->get_target());
    backdrop->set_matrix(ctm);
    backdrop->set_extend(Cairo::EXTEND_PAD);
    backdrop->set_filter(Cairo::FILTER_GOOD);
    ic->set_source(backdrop);
    ic->paint();
    image->flush();
    return image;
}

// The pixels of cr's surface under the box x, y, w, h of cr, copied as they are; null when cr
// is rotated or skewed.
Cairo::RefPtr<Cairo::ImageSurface> pixelsUnder(const Cairo::RefPtr<Cairo::Context>& cr, double x,
                                               double y, double w, double h) {
    auto target = cr->get_target();
    double sx = 1, sy = 1, ox = 0, oy = 0;
    cairo_surface_get_device_scale(target->cobj(), &sx, &sy);
    cairo_surface_get_device_offset(target->cobj(), &ox, &oy);
    cairo_matrix_t m;
    cairo_get_matrix(cr->cobj(), &m);
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0)
        return {};
    const double left = sx * (m.xx * x + m.x0) + ox, top = sy * (m.yy * y + m.y0) + oy;
    const double px = std::floor(left), py = std::floor(top);
    const int pw = int(std::ceil(left + sx * m.xx * w - px)),
              ph = int(std::ceil(top + sy * m.yy * h - py));
    auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, pw, ph);
    auto ic = Cairo::Context::create(image);
    // Image pixel (i, j) is target pixel (px + i, py + j): a plain copy.
    auto pattern = Cairo::SurfacePattern::create(target);
    cairo_matrix_t toTarget;
    cairo_matrix_init(&toTarget, 1 / sx, 0, 0, 1 / sy, (px - ox) / sx, (py - oy) / sy);
    cairo_pattern_set_matrix(pattern->cobj(), &toTarget);
    pattern->set_filter(Cairo::FILTER_NEAREST);
    ic->set_source(pattern);
    ic->set_operator(Cairo::OPERATOR_SOURCE);
    ic->paint();
    image->flush();
    return image;
}

bool samePixels(const Cairo::RefPtr<Cairo::ImageSurface>& a,
                const Cairo::RefPtr<Cairo::ImageSurface>& b) {
    if (!a || !b || a->get_width() != b->get_width() || a->get_height() != b->get_height())
        return false;
    const size_t row = size_t(a->get_width()) * 4;
    for (int y = 0; y < a->get_height(); ++y)
        if (std::memcmp(a->get_data() + y * a->get_stride(), b->get_data() + y * b->get_stride(),
                        row) != 0)
            return false;
    return true;
}

// Paints the blurred sample over the box 0, 0, w, h of cr, replacing what is there.
void paintBehind(const Cairo::RefPtr<Cairo::Context>& cr,
                 const Cairo::RefPtr<Cairo::ImageSurface>& blurred, double sigma, double perUnit) {
    const double pad = 2 * sigma;
    cr->save();
    cr->translate(-pad, -pad);
    cr->scale(1 / perUnit, 1 / perUnit);
    auto pattern = Cairo::SurfacePattern::create(blurred);
    pattern->set_filter(Cairo::FILTER_BILINEAR);
    cr->set_source(pattern);
    cr->set_operator(Cairo::OPERATOR_SOURCE);
    cr->paint();
    cr->restore();
}

} // namespace

Glass::Glass(Gtk::Widget* content) {
    setContent(content);
}

void Glass::clipContent(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    paint::roundedRect(cr, 0, 0, w, h, 30);
    cr->clip();
}

void Glass::on_unmap() {
    under_.clear();
    blurred_.clear();
    DrawnBin::on_unmap();
}

void Glass::paintBackground(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    // Copying what is behind as it is costs little; scaling it down, blurring and washing it
    // does, so that is done again only when what is behind has changed.
    const double perUnit = perUnitFor(cr, kSigma);
    const double pad = 2 * kSigma;
    auto under = pixelsUnder(cr, -pad, -pad, w + 2 * pad, h + 2 * pad);
    if (!under || perUnit != behindPerUnit_ || !samePixels(under, under_)) {
        under_ = under;
        blurred_ = sampleBehind(cr, w, h, kSigma, perUnit);
        paint::gaussianBlur(blurred_, kSigma * perUnit);
        behindPerUnit_ = perUnit;
        ++behindChanges_;
    }
    LayerCache::Key key;
    key << w << h << behindChanges_;
    background_.paint(cr, key, 0, 0, w, h, [&](const Cairo::RefPtr<Cairo::Context>& c) {
        paint::roundedRect(c, 0, 0, w, h, 30);
        c->clip();
        paintBehind(c, blurred_, kSigma, perUnit);
        c->set_operator(Cairo::OPERATOR_OVER);
        c->set_source_rgba(1, 1, 1, 0.14);
        c->paint();
        auto g = Cairo::LinearGradient::create(0, 0, w, h);
        g->add_color_stop_rgba(0, 1, 1, 1, 0.10);
        g->add_color_stop_rgba(1, 1, 1, 1, 0);
        c->set_source(g);
        c->paint();
        paint::roundedRect(c, 0.5, 0.5, w - 1, h - 1, 29.5);
        c->set_line_width(1);
        c->set_source_rgba(1, 1, 1, 0.22);
        c->stroke();
    });
}

} // namespace qv
