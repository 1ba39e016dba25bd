#pragma once
// Vik the mascot standing on a golden podium.

#include "src/ui/drawn_piece.h"

#include <gdkmm/pixbuf.h>

#include <string>

namespace qv {

class VikPodium : public DrawnPiece {
public:
    // s: the mascot's height.
    explicit VikPodium(double s);
    // The folder "assets/..." keys resolve against (the program's data folder); the mascot is
    // read from "brand/vik-mascot.png" below it. Until then, or when the file is missing, a
    // placeholder is drawn.
    static void setAssetsDir(const std::string& dir);
    // The mascot picture, read once; null when missing.
    static Glib::RefPtr<Gdk::Pixbuf> mascot();

    void paint(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) override;

protected:
    void naturalSize(double& w, double& h) const override;
    Insets overflow() const override { return {8, 0, 8, 0.1 * s_ + 40}; }

private:
    void _paintMascot(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w,
                      double h);
    double s_;
};

} // namespace qv
