#pragma once
// A panel resting on a solid edge, with a soft shadow in the light theme.

#include "src/ui/drawn_bin.h"

namespace qv {

class RaisedPanel : public DrawnBin {
public:
    explicit RaisedPanel(Gtk::Widget* content = nullptr, double margin = 20);

protected:
    Insets contentInsets() const override { return {margin_, margin_, margin_, margin_ + 5}; }
    Insets overflow() const override { return {30, 30, 30, 45}; }
    void paintBackground(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) override;

private:
    double margin_;
};

} // namespace qv
