#pragma once
// The sound waves of a listen button: three arcs whose brightness ripples outwards while the
// voice speaks.

#include "src/ui/color.h"
#include "src/ui/drawn_piece.h"

namespace qv {

class Waves : public DrawnPiece {
public:
    Waves(Color color, double size = 24);
    // Repaints only when something changed.
    void set(double phase, bool speaking, bool calm, Color color);
    // The opacity of arc i (0 … 2) for the given state.
    static double opacity(int i, double phase, bool speaking, bool calm);
    void paint(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) override;

protected:
    void naturalSize(double& w, double& h) const override { w = h = size_; }

private:
    double phase_ = 0;
    bool speaking_ = false, calm_ = false;
    Color color_;
    double size_;
};

} // namespace qv
