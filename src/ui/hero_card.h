#pragma once
// The hero card: a deep card with an amber sunburst fading out behind its content.

#include "src/ui/drawn_bin.h"

namespace qv {

class HeroCard : public DrawnBin {
public:
    explicit HeroCard(Gtk::Widget* content = nullptr);
    // The sunburst alone, centred on cx, cy.
    static void paintSunburst(const Cairo::RefPtr<Cairo::Context>& cr, double cx, double cy);

protected:
    Insets contentInsets() const override { return {20, 20, 20, 24}; }
    void paintBackground(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) override;
    void clipContent(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) override;
};

} // namespace qv
