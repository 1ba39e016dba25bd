#pragma once
// A frosted panel: what lies behind it is blurred, then washed with white.

#include "src/ui/drawn_bin.h"

#include <cairomm/surface.h>

namespace qv {

class Glass : public DrawnBin {
public:
    explicit Glass(Gtk::Widget* content = nullptr);
    static constexpr double kSigma = 14;

protected:
    Insets contentInsets() const override { return {20, 20, 20, 20}; }
    void paintBackground(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) override;
    void clipContent(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) override;
    void on_unmap() override;

private:
    // What lay behind the panel at the last frame, pixel for pixel, and shrunk and blurred;
    // while it stays the same the frosted layer is reused.
    Cairo::RefPtr<Cairo::ImageSurface> under_, blurred_;
    // The image the next frame copies into.
    Cairo::RefPtr<Cairo::ImageSurface> scratch_;
    // Where the blurred image's top-left corner lies (user units) and its pixels per unit.
    double blurredAt_[2] = {};
    double blurredPerUnit_ = 1;
    double behindChanges_ = 0;
};

} // namespace qv
