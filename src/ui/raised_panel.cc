/*
 * Paints a rounded panel on an edge of the same shape moved 5 px lower, so a 5 px band of edge
 * shows underneath, and adds a soft shadow in the light theme only. The drawing is cached and
 * redrawn only when the size, the colours or the darkness of the theme change.
 */
#include "src/ui/raised_panel.h"

#include "src/ui/painting.h"
#include "src/ui/palette.h"

namespace qv {

RaisedPanel::RaisedPanel(Gtk::Widget* content, double margin)
    : DrawnBin("raised-panel"), margin_(margin) {
    setContent(content);
}

void RaisedPanel::paintBackground(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    const Theme& theme = Theme::of(*this);
    const bool dark = theme.dark();
    const Color panel = theme.scheme.surfaceContainerLowest;
    // In the dark theme the edge is the panel colour made lighter; the light theme uses the fixed
    // brand edge colour.
    const Color edge = dark ? shade(panel, 0.07) : brand::keyEdge;
    const double ph = h - 5;
    // The cached area covers the overflow on every side, so the shadow drawn outside the panel box
    // is not cut off.
    const Insets o = overflow();
    auto paintLayers = [&](const Cairo::RefPtr<Cairo::Context>& c) {
        if (!dark)
            paint::boxShadow(c, 0, 0, w, ph, 24, {brand::deepGreen.withAlpha(0.10), 0, 10, 20, -8});
        paint::roundedRect(c, 0, 5, w, ph, 24);
        paint::setColor(c, edge);
        c->fill();
        paint::roundedRect(c, 0, 0, w, ph, 24);
        paint::setColor(c, panel);
        c->fill();
    };
    LayerCache::Key key;
    key << w << h << panel << edge << double(dark);
    background_.paint(cr, key, -o.left, -o.top, w + o.left + o.right, h + o.top + o.bottom,
                      paintLayers);
}

} // namespace qv
