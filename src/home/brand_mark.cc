/*
 * Draws the brand logo: a rounded mint tile holding the brand icon, then a two-colour wordmark.
 * The widget asks for height-for-width sizing. The size requests and on_draw derive one scale from
 * the allocated width against the natural width (tile, gap and measured wordmark), clamped between
 * kMinScale and 1. The height requested for a width therefore matches what on_draw paints.
 */
#include "src/home/brand_mark.h"

#include "src/platform.h"
#include "src/ui/painting.h"
#include "src/ui/palette.h"

#include <gdkmm/general.h>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

constexpr double kTile = 40;
constexpr double kGap = 10;
// The smallest the mark draws itself, as a share of its natural size.
constexpr double kMinScale = 0.6;

} // namespace

BrandMark::BrandMark() {
    // A missing or unreadable icon file only logs a message; icon_ stays null and the tile is
    // drawn without it.
    try {
        icon_ =
            Gdk::Pixbuf::create_from_file(Platform::assetsRoot() + "/assets/brand/vik-icon.png");
    } catch (const Glib::Error& e) {
        g_message("Brand icon not loaded: %s", e.what().c_str());
    }
    set_halign(Gtk::ALIGN_START);
    set_valign(Gtk::ALIGN_CENTER);
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(gobj()))) {
        atk_object_set_role(a, ATK_ROLE_HEADING);
        atk_object_set_name(a, "QuorVik");
    }
}

Glib::RefPtr<Pango::Layout> BrandMark::_wordmark() const {
    const Theme& theme = Theme::of(*this);
    const Color ink = theme.colors ? theme.colors->ink : theme.scheme.onSurface;
    const Color vik = theme.dark() ? brand::amber : brand::brandBrown;
    // create_pango_layout is not const, hence the cast; a fresh layout is made on each call, so
    // the colours follow the current theme.
    auto layout = const_cast<BrandMark*>(this)->create_pango_layout("");
    // The markup size is in Pango units, so 22 * PANGO_SCALE means 22 points.
    layout->set_markup("<span font_family=\"Fredoka\" font_weight=\"700\" size=\"" +
                       std::to_string(22 * PANGO_SCALE) + "\"><span foreground=\"" + ink.css() +
                       "\">Quor</span><span foreground=\"" + vik.css() + "\">Vik</span></span>");
    return layout;
}

double BrandMark::_naturalWidth() const {
    int tw = 0, th = 0;
    _wordmark()->get_pixel_size(tw, th);
    return kTile + kGap + tw;
}

Gtk::SizeRequestMode BrandMark::get_request_mode_vfunc() const {
    return Gtk::SIZE_REQUEST_HEIGHT_FOR_WIDTH;
}

void BrandMark::get_preferred_width_vfunc(int& minimum, int& natural) const {
    natural = int(std::ceil(_naturalWidth()));
    // The mark may shrink to 60% of its natural width: a natural 150 px gives a minimum of 90 px.
    minimum = int(std::ceil(natural * kMinScale));
}

void BrandMark::get_preferred_height_vfunc(int& minimum, int& natural) const {
    minimum = natural = int(kTile);
}

void BrandMark::get_preferred_height_for_width_vfunc(int width, int& minimum, int& natural) const {
    // Example: natural width 150 and 120 px offered give scale 0.8 and height ceil(32) = 32; below
    // 90 px the scale stays 0.6, so the height stays 24.
    const double scale = std::clamp(width / _naturalWidth(), kMinScale, 1.0);
    minimum = natural = int(std::ceil(kTile * scale));
}

bool BrandMark::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    const double w = get_allocated_width(), h = get_allocated_height();
    const double scale = std::clamp(w / _naturalWidth(), kMinScale, 1.0);
    cr->save();
    // The scaled 40-px tile is centred vertically in whatever height was allocated.
    cr->translate(0, (h - kTile * scale) / 2);
    cr->scale(scale, scale);

    cr->save();
    paint::roundedRect(cr, 0, 0, kTile, kTile, 13);
    paint::setColor(cr, brand::mint);
    // fill_preserve keeps the rounded path so clip can reuse it, keeping the enlarged icon inside
    // the tile.
    cr->fill_preserve();
    cr->clip();
    if (icon_) {
        // The icon is scaled 1.3 about the tile's centre and clipped by the tile.
        const double s = 1.3 * kTile / std::max(icon_->get_width(), icon_->get_height());
        cr->translate(kTile / 2, kTile / 2);
        cr->scale(s, s);
        Gdk::Cairo::set_source_pixbuf(cr, icon_, -icon_->get_width() / 2.0,
                                      -icon_->get_height() / 2.0);
        cr->paint();
    }
    cr->restore();

    auto layout = _wordmark();
    int tw = 0, th = 0;
    layout->get_pixel_size(tw, th);
    // The wordmark is centred on the unscaled tile height; the outer scale shrinks it together
    // with the tile.
    cr->move_to(kTile + kGap, (kTile - th) / 2);
    layout->show_in_cairo_context(cr);
    cr->restore();
    return true;
}

} // namespace qv
