#include "src/ui/raised_panel.h"

#include "src/ui/painting.h"
#include "src/ui/palette.h"

namespace qv {

RaisedPanel::RaisedPanel(Gtk::Widget* content, double margin) : margin_(margin) {
    setContent(content);
}

void RaisedPanel::paintBackground(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    const Theme& theme = Theme::of(*this);
    const Color panel = theme.scheme.surfaceContainerLowest;
    const double ph = h - 5;
    if (!theme.dark())
        paint::boxShadow(cr, 0, 0, w, ph, 24, {brand::deepGreen.withAlpha(0.10), 0, 10, 20, -8});
    paint::roundedRect(cr, 0, 5, w, ph, 24);
    paint::setColor(cr, theme.dark() ? shade(panel, 0.07) : brand::keyEdge);
    cr->fill();
    paint::roundedRect(cr, 0, 0, w, ph, 24);
    paint::setColor(cr, panel);
    cr->fill();
}

} // namespace qv
