#pragma once
// A frosted panel: what lies behind it is blurred, then washed with white.

#include "src/ui/drawn_bin.h"

namespace qv {

class Glass : public DrawnBin {
public:
    explicit Glass(Gtk::Widget* content = nullptr);
    static constexpr double kSigma = 14;

protected:
    Insets contentInsets() const override { return {20, 20, 20, 20}; }
    void paintBackground(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) override;
    void clipContent(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) override;
};

} // namespace qv
