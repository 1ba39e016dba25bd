/*
 * Paints a pill-shaped horizontal track with a slightly darker top rim, then fills it from the
 * left to the clamped fraction with a vertical gradient of its colour; setFraction redraws only
 * when the value changes.
 */
#include "src/ui/tube_bar.h"

#include "src/ui/painting.h"
#include "src/ui/palette.h"

#include <algorithm>

namespace qv {

TubeBar::TubeBar(double fraction, Color color, double thickness)
    : fraction_(fraction), color_(color), thickness_(thickness) {}

void TubeBar::setFraction(double fraction) {
    if (fraction == fraction_)
        return;
    fraction_ = fraction;
    queue_draw();
}

void TubeBar::naturalSize(double& w, double& h) const {
    w = -120;
    h = thickness_;
}

void TubeBar::paint(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    const double t = thickness_;
    const double y = (h - t) / 2;
    const Color track = Theme::of(*this).dark() ? Color::rgb(0x2A3833) : Color::rgb(0xEEE8DC);
    paint::roundedRect(cr, 0, y, w, t, t);
    paint::setColor(cr, track);
    // fill_preserve keeps the track's path, so the rim drawn next is clipped to the track.
    cr->fill_preserve();
    // The rim: the track's top edge, a touch darker.
    cr->save();
    cr->clip();
    cr->rectangle(0, y, w, 1.5);
    paint::setColor(cr, shade(track, -0.06));
    cr->fill();
    cr->restore();

    // Clamped to 0 … 1, so a fraction of 0.4 on a 200 px bar fills 80 px; zero or less draws no
    // fill.
    const double fill = std::clamp(fraction_, 0.0, 1.0) * w;
    if (fill <= 0)
        return;
    auto g = Cairo::LinearGradient::create(0, y, 0, y + t);
    auto stop = [&g](double at, const Color& c) { g->add_color_stop_rgba(at, c.r, c.g, c.b, c.a); };
    stop(0, shade(color_, 0.18));
    stop(0.55, color_);
    stop(1, shade(color_, -0.08));
    paint::roundedRect(cr, 0, y, fill, t, t);
    cr->set_source(g);
    cr->fill();
}

} // namespace qv
