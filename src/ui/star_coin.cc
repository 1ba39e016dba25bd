/*
 * Paints a coin of the given diameter, centred across the area and touching its top: when won, a
 * gold radial gradient under two shadows with a light star that has its own shadow; when not, a
 * faint translucent disc, a cream ring and an outlined star. The star keeps the same share of the
 * coin at any size.
 */
#include "src/ui/star_coin.h"

#include "src/ui/painting.h"
#include "src/ui/palette.h"

namespace qv {

StarCoin::StarCoin(bool won, double size) : won_(won), size_(size) {}

void StarCoin::paint(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    const double d = size_, r = d / 2;
    const double x = (w - d) / 2, y = 0;
    const double cx = x + r, cy = y + r;
    // The star is 32.24/52 of the diameter, so exactly 32.24 at the default 52.
    const double starSize = d * 32.24 / 52;
    if (won_) {
        paint::boxShadow(cr, x, y, d, d, r, {Color::argb(0x59000000), 0, 8, 10, 0}, true);
        paint::boxShadow(cr, x, y, d, d, r, {Color::rgb(0xA8620F), 0, 4, 0, 0}, true);
        // The bright centre sits up and left of the middle, so the coin looks lit from the top
        // left, and it fades out over half the diameter.
        auto g = Cairo::RadialGradient::create(cx - 0.35 * r, cy - 0.45 * r, 0, cx - 0.35 * r,
                                               cy - 0.45 * r, 0.5 * d);
        auto stop = [&g](double at, uint32_t rgb) {
            Color c = Color::rgb(rgb);
            g->add_color_stop_rgb(at, c.r, c.g, c.b);
        };
        stop(0.05, 0xFFF0C4);
        stop(0.4, 0xFFC56B);
        stop(1.0, 0xE4901F);
        cr->arc(cx, cy, r, 0, 2 * M_PI);
        cr->set_source(g);
        cr->fill();
        paint::iconShadow(cr, "star", starSize, cx, cy, {Color::rgb(0x9A5208), 0, 1.5, 1, 0});
        paint::icon(cr, "star", starSize, cx, cy, Color::rgb(0xFFF7DD));
    } else {
        cr->arc(cx, cy, r, 0, 2 * M_PI);
        cr->set_source_rgba(1, 1, 1, 0.08);
        cr->fill();
        // A radius one less with a 2 px line keeps the ring inside the coin's circle.
        cr->arc(cx, cy, r - 1, 0, 2 * M_PI);
        cr->set_line_width(2);
        paint::setColor(cr, brand::cream.withAlpha(0.35));
        cr->stroke();
        paint::icon(cr, "star_outline", starSize, cx, cy, brand::cream.withAlpha(0.45));
    }
}

} // namespace qv
