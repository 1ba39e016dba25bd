#pragma once
// The app's own colour set, carried by a theme beside its colour scheme.

#include "src/ui/color.h"

#include <vector>

namespace Gtk {
class Widget;
}

namespace qv {

struct QuorColors {
    std::vector<Color> tiles;
    std::vector<Color> washes;
    std::vector<Color> clays;
    Color ink;
    Color hero;

    // tiles[i mod 3], the modulo taken non-negative.
    Color tile(int i) const;
    // Blends towards other by t, lists element by element by position; unchanged without other.
    QuorColors lerp(const QuorColors* other, double t) const;
    // The set of the theme that currently styles w; the forest set when there is none.
    static QuorColors of(const Gtk::Widget& w);

    static const QuorColors& forest();
    static const QuorColors& sunrise();
    static const QuorColors& ocean();
    static const QuorColors& berry();
    static const QuorColors& night();
};

} // namespace qv
