/*
 * Paints a square clay tile of fixed size centred in its area. Layers are drawn in order: a darker
 * coloured drop shadow, a diagonal three-stop gradient face with corners at 30% of the size, and
 * an oval white highlight near the top left. Last comes the white icon over a darker shadow.
 */
#include "src/ui/clay_tile.h"

#include "src/ui/painting.h"
#include "src/ui/palette.h"

namespace qv {

ClayTile::ClayTile(Color color, std::string icon, double size)
    : color_(color), icon_(std::move(icon)), size_(size) {}

Insets ClayTile::overflow() const {
    // Room outside the tile for its blurred drop shadow.
    return {20, 20, 20, 28};
}

void ClayTile::paint(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    const double s = size_;
    const double x = (w - s) / 2, y = (h - s) / 2;
    paint::boxShadow(cr, x, y, s, s, 0.3 * s, {shade(color_, -0.2).withAlpha(0.45), 0, 6, 12, -3});

    auto g = Cairo::LinearGradient::create(x, y, x + s, y + s);
    auto stop = [&g](double at, const Color& c) { g->add_color_stop_rgba(at, c.r, c.g, c.b, c.a); };
    stop(0, shade(color_, 0.16));
    stop(0.5, color_);
    stop(1, shade(color_, -0.08));
    paint::roundedRect(cr, x, y, s, s, 0.3 * s);
    cr->set_source(g);
    cr->fill();

    // The highlight: an oval fading from white to clear.
    cr->save();
    // At size 56 the highlight is centred at (x + 16.24, y + 11.76); the scale turns the unit
    // circle into an oval with radii 9.52 by 6.16.
    cr->translate(x + 0.12 * s + 0.17 * s, y + 0.10 * s + 0.11 * s);
    cr->scale(0.17 * s, 0.11 * s);
    auto hl = Cairo::RadialGradient::create(0, 0, 0, 0, 0, 1);
    hl->add_color_stop_rgba(0, 1, 1, 1, 0.7);
    hl->add_color_stop_rgba(1, 1, 1, 1, 0);
    cr->arc(0, 0, 1, 0, 2 * M_PI);
    cr->set_source(hl);
    cr->fill();
    cr->restore();

    if (!icon_.empty()) {
        const double cx = x + s / 2, cy = y + s / 2;
        // The icon is half the tile size: 28 for the default 56.
        paint::iconShadow(cr, icon_, 0.5 * s, cx, cy, {shade(color_, -0.25), 0, 2, 3, 0});
        paint::icon(cr, icon_, 0.5 * s, cx, cy, Color::rgb(0xFFFFFF));
    }
}

} // namespace qv
