/*
 * Draws three concentric arcs centred left of the box, each with its alpha scaled by opacity().
 * set() stores the state and repaints only when it differs from what is held.
 */
#include "src/ui/waves.h"

#include "src/ui/painting.h"

#include <cmath>
#include <numbers>

namespace qv {

Waves::Waves(Color color, double size) : color_(color), size_(size) {}

void Waves::set(double phase, bool speaking, bool calm, Color color) {
    if (phase == phase_ && speaking == speaking_ && calm == calm_ && color == color_)
        return;
    phase_ = phase;
    speaking_ = speaking;
    calm_ = calm;
    color_ = color;
    queue_draw();
}

double Waves::opacity(int i, double phase, bool speaking, bool calm) {
    if (!speaking)
        return 0.25;
    if (calm)
        return 1.0;
    // Each arc lags the one before by a third of a cycle, so brightness runs outward: at phase 0,
    // arc 0 gives 0.3 + 0.7 · 1 = 1, while arc 1 gives cos(-2π/3) = -0.5, so 0.3 + 0.7 · 0.25 =
    // 0.475.
    return 0.3 + 0.7 * (0.5 + 0.5 * std::cos(2 * std::numbers::pi * (phase - i / 3.0)));
}

void Waves::paint(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    const double cx = -0.15 * w, cy = h / 2;
    cr->set_line_width(0.07 * h);
    cr->set_line_cap(Cairo::LINE_CAP_ROUND);
    for (int i = 0; i < 3; ++i) {
        const double radius = (0.42 + 0.27 * i) * w;
        cr->begin_new_path();
        cr->arc(cx, cy, radius, -0.6, -0.6 + 1.2);
        paint::setColor(cr, color_.withAlpha(color_.a * opacity(i, phase_, speaking_, calm_)));
        cr->stroke();
    }
}

} // namespace qv
