#pragma once
// A tube-shaped progress bar: a rimmed track with a glossy fill from the left.

#include "src/ui/color.h"
#include "src/ui/drawn_piece.h"

namespace qv {

class TubeBar : public DrawnPiece {
public:
    TubeBar(double fraction, Color color, double thickness = 10);
    void setFraction(double fraction);
    double fraction() const { return fraction_; }
    void paint(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) override;

protected:
    void naturalSize(double& w, double& h) const override;

private:
    double fraction_;
    Color color_;
    double thickness_;
};

} // namespace qv
