#include "src/ui/glass.h"

#include "src/ui/painting.h"

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

// Copies what is already painted under the box 0, 0, w, h of cr, blurred by sigma.
void paintBlurredBackdrop(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h,
                          double sigma) {
    // The blur has no detail finer than sigma, so it is worked at a few pixels per sigma.
    const double perUnit = std::min(paint::deviceScale(cr), 4.0 / sigma);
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
    paint::gaussianBlur(image, sigma * perUnit);

    cr->save();
    cr->translate(-pad, -pad);
    cr->scale(1 / perUnit, 1 / perUnit);
    auto blurred = Cairo::SurfacePattern::create(image);
    blurred->set_filter(Cairo::FILTER_BILINEAR);
    cr->set_source(blurred);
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

void Glass::paintBackground(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    paint::roundedRect(cr, 0, 0, w, h, 30);
    cr->clip();
    paintBlurredBackdrop(cr, w, h, kSigma);
    cr->set_operator(Cairo::OPERATOR_OVER);
    cr->set_source_rgba(1, 1, 1, 0.14);
    cr->paint();
    auto g = Cairo::LinearGradient::create(0, 0, w, h);
    g->add_color_stop_rgba(0, 1, 1, 1, 0.10);
    g->add_color_stop_rgba(1, 1, 1, 1, 0);
    cr->set_source(g);
    cr->paint();
    paint::roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 29.5);
    cr->set_line_width(1);
    cr->set_source_rgba(1, 1, 1, 0.22);
    cr->stroke();
}

} // namespace qv
