#pragma once
// A star coin: gold with a raised star when won, a faint empty ring when not.

#include "src/ui/drawn_piece.h"

namespace qv {

class StarCoin : public DrawnPiece {
public:
    explicit StarCoin(bool won, double size = 52);
    bool won() const { return won_; }
    void paint(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) override;

protected:
    // The coin and the 4 below it, won or not, so a row of coins lines up.
    void naturalSize(double& w, double& h) const override {
        w = size_;
        h = size_ + 4;
    }
    Insets overflow() const override { return {16, 16, 16, 24}; }

private:
    bool won_;
    double size_;
};

} // namespace qv
