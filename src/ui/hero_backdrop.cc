/*
 * Paints the home screen's backdrop into a layer cache keyed by size and hero colour. The backdrop
 * is a diagonal gradient from a lighter to a darker shade of the hero colour, clipped to a block
 * with rounded bottom corners. Two radial glows lie over it, partly outside the block and cut off
 * by the clip.
 */
#include "src/ui/hero_backdrop.h"

#include "src/ui/painting.h"
#include "src/ui/palette.h"

namespace qv {
namespace {

// A circle of diameter d with its box at x, y, from c in the middle to clear at the rim.
void glow(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double d, const Color& c) {
    // The gradient and the circle share the centre x + r, y + r, so the colour fades to clear
    // exactly at the circle's edge.
    const double r = d / 2;
    auto g = Cairo::RadialGradient::create(x + r, y + r, 0, x + r, y + r, r);
    g->add_color_stop_rgba(0, c.r, c.g, c.b, c.a);
    g->add_color_stop_rgba(1, c.r, c.g, c.b, 0);
    cr->arc(x + r, y + r, r, 0, 2 * M_PI);
    cr->set_source(g);
    cr->fill();
}

} // namespace

HeroBackdrop::HeroBackdrop(Gtk::Widget* content) : DrawnBin("hero-backdrop") {
    setContent(content);
}

void HeroBackdrop::paintBackground(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    const Color hero = QuorColors::of(*this).hero;
    LayerCache::Key key;
    // Size and colour are the whole key, so a resize or a theme change repaints; any other frame
    // copies the kept picture.
    key << w << h << hero;
    background_.paint(cr, key, 0, 0, w, h, [&](const Cairo::RefPtr<Cairo::Context>& c) {
        paint::roundedRect(c, 0, 0, w, h, 0, 36);
        c->clip();
        auto g = Cairo::LinearGradient::create(0, 0, w, h);
        Color a = shade(hero, 0.05), b = shade(hero, -0.06);
        g->add_color_stop_rgb(0, a.r, a.g, a.b);
        g->add_color_stop_rgb(1, b.r, b.g, b.b);
        c->set_source(g);
        c->paint();
        // Box at w - 220, -90 with radius 150: the centre lands at w - 70, 60, so the glow spills
        // past the right and top edges.
        glow(c, w + 80 - 300, -90, 300, shade(hero, 0.16));
        // Box at w - 210, h - 140 with radius 100: the centre is at w - 110, h - 40, so the lower
        // part is clipped away.
        glow(c, w - 10 - 200, h + 60 - 200, 200, brand::amber.withAlpha(0.18));
    });
}

} // namespace qv
