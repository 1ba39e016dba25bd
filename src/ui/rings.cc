/*
 * Paints the splash backdrop, centred horizontally at 40% of the height: two faint cream outlines
 * of radius 320 and 240, a mint disc of radius 165, then four solid dots. All sizes are fixed
 * pixels, so on a small area the outer rings run past the edges.
 */
#include "src/ui/rings.h"

#include <cmath>

namespace qv {

namespace {

struct Rgb {
    double r, g, b;
};
// Plain RGB triples from 0 to 1, the form cairo's set_source_rgba takes.
constexpr Rgb cream{0xFB / 255.0, 0xF8 / 255.0, 0xF2 / 255.0};
constexpr Rgb mint{0x7F / 255.0, 0xC8 / 255.0, 0xB2 / 255.0};
constexpr Rgb amber{0xF2 / 255.0, 0xA3 / 255.0, 0x3A / 255.0};
constexpr Rgb coral{0xE0 / 255.0, 0x64 / 255.0, 0x4B / 255.0};

void disc(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double r, Rgb c, double a) {
    cr->set_source_rgba(c.r, c.g, c.b, a);
    cr->arc(x, y, r, 0, 2 * M_PI);
    cr->fill();
}

} // namespace

void paintRings(const Cairo::RefPtr<Cairo::Context>& cr, double width, double height) {
    // The vertical centre is at 0.4 of the height, above the middle.
    const double cx = width / 2, cy = height * 0.4;
    cr->save();
    cr->set_line_width(1.5);
    cr->set_source_rgba(cream.r, cream.g, cream.b, 0.06);
    cr->arc(cx, cy, 320, 0, 2 * M_PI);
    cr->stroke();
    cr->set_source_rgba(cream.r, cream.g, cream.b, 0.08);
    cr->arc(cx, cy, 240, 0, 2 * M_PI);
    cr->stroke();
    disc(cr, cx, cy, 165, mint, 0.10);
    // Dots sit where they would on a 390 × 844 phone screen, relative to the centre.
    struct Dot {
        double x, y, r;
        Rgb c;
    };
    // The offsets are fractions of that phone size. For the amber dot, -0.36 × 390 ≈ -140 px to
    // the left and -0.22 × 844 ≈ -186 px up.
    const Dot dots[] = {{-0.36, -0.22, 4, amber},
                        {0.33, -0.14, 3, mint},
                        {0.4, 0.06, 5, coral},
                        {-0.28, 0.17, 2.5, cream}};
    for (const auto& d : dots)
        disc(cr, cx + d.x * 390, cy + d.y * 844, d.r, d.c, 1.0);
    cr->restore();
}

bool Rings::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    // Redraws everything on every draw call, because nothing is cached or animated.
    paintRings(cr, get_allocated_width(), get_allocated_height());
    return true;
}

} // namespace qv
