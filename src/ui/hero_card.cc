#include "src/ui/hero_card.h"

#include "src/ui/painting.h"
#include "src/ui/palette.h"

#include <numbers>

namespace qv {

HeroCard::HeroCard(Gtk::Widget* content) : DrawnBin("hero-card") {
    setContent(content);
}

void HeroCard::clipContent(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    paint::roundedRect(cr, 0, 0, w, h, 32);
    cr->clip();
}

void HeroCard::paintSunburst(const Cairo::RefPtr<Cairo::Context>& cr, double cx, double cy) {
    const double radius = 230;
    const double slice = 2 * std::numbers::pi / 18;
    // The rays' amber and their fade are one gradient: amber at 16% to clear between 0.15 and
    // 0.7 of the radius. Beyond 0.7 nothing shows, so the rays stop there.
    const double reach = 0.7 * radius;
    for (int i = 0; i < 18; ++i) {
        cr->move_to(cx, cy);
        cr->arc(cx, cy, reach, i * slice, (i + 0.35) * slice);
        cr->close_path();
    }
    const Color ray = brand::amber.withAlpha(0.16);
    auto fade = Cairo::RadialGradient::create(cx, cy, 0, cx, cy, radius);
    fade->add_color_stop_rgba(0.15, ray.r, ray.g, ray.b, ray.a);
    fade->add_color_stop_rgba(0.7, ray.r, ray.g, ray.b, 0);
    cr->set_source(fade);
    cr->fill();
}

void HeroCard::paintBackground(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    const Color hero = QuorColors::of(*this).hero;
    LayerCache::Key key;
    key << w << h << hero;
    background_.paint(cr, key, 0, 0, w, h, [&](const Cairo::RefPtr<Cairo::Context>& c) {
        paint::roundedRect(c, 0, 0, w, h, 32);
        c->clip();
        auto g = Cairo::LinearGradient::create(0, 0, 0, h);
        Color top = shade(hero, 0.06), bottom = shade(hero, -0.07);
        g->add_color_stop_rgb(0, top.r, top.g, top.b);
        g->add_color_stop_rgb(1, bottom.r, bottom.g, bottom.b);
        c->set_source(g);
        c->paint();
        // A 460 square whose top edge is 160 above the card's.
        paintSunburst(c, w / 2, -160 + 230);
    });
}

} // namespace qv
