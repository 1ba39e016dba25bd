#pragma once
// A glossy clay tile with a centred white icon.

#include "src/ui/color.h"
#include "src/ui/drawn_piece.h"

#include <string>

namespace qv {

class ClayTile : public DrawnPiece {
public:
    // icon: a Material icon name ("menu_book").
    ClayTile(Color color, std::string icon, double size = 56);
    void paint(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) override;

protected:
    void naturalSize(double& w, double& h) const override { w = h = size_; }
    Insets overflow() const override;

private:
    Color color_;
    std::string icon_;
    double size_;
};

} // namespace qv
