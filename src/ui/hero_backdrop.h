#pragma once
// The home screen's backdrop: a deep block with rounded bottom corners and two soft glows.

#include "src/ui/drawn_bin.h"

namespace qv {

class HeroBackdrop : public DrawnBin {
public:
    explicit HeroBackdrop(Gtk::Widget* content = nullptr);

protected:
    Insets contentInsets() const override { return {}; }
    void paintBackground(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) override;
};

} // namespace qv
