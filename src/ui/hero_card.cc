#include "src/ui/hero_card.h"

#include "src/ui/painting.h"
#include "src/ui/palette.h"

#include <numbers>

namespace qv {

HeroCard::HeroCard(Gtk::Widget* content) {
    setContent(content);
}

void HeroCard::clipContent(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    paint::roundedRect(cr, 0, 0, w, h, 32);
    cr->clip();
}

void HeroCard::paintSunburst(const Cairo::RefPtr<Cairo::Context>& cr, double cx, double cy) {
    const double radius = 230;
    const double slice = 2 * std::numbers::pi / 18;
    cr->push_group();
    // Eighteen equal slices, each lit for its first 35%.
    for (int i = 0; i < 18; ++i) {
        cr->move_to(cx, cy);
        cr->arc(cx, cy, radius, i * slice, (i + 0.35) * slice);
        cr->close_path();
    }
    paint::setColor(cr, brand::amber.withAlpha(0.16));
    cr->fill();
    cr->pop_group_to_source();
    auto fade = Cairo::RadialGradient::create(cx, cy, 0, cx, cy, radius);
    fade->add_color_stop_rgba(0.15, 0, 0, 0, 1);
    fade->add_color_stop_rgba(0.7, 0, 0, 0, 0);
    cr->mask(fade);
}

void HeroCard::paintBackground(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    const Color hero = QuorColors::of(*this).hero;
    paint::roundedRect(cr, 0, 0, w, h, 32);
    cr->clip();
    auto g = Cairo::LinearGradient::create(0, 0, 0, h);
    Color top = shade(hero, 0.06), bottom = shade(hero, -0.07);
    g->add_color_stop_rgb(0, top.r, top.g, top.b);
    g->add_color_stop_rgb(1, bottom.r, bottom.g, bottom.b);
    cr->set_source(g);
    cr->paint();
    // A 460 square whose top edge is 160 above the card's.
    paintSunburst(cr, w / 2, -160 + 230);
}

} // namespace qv
