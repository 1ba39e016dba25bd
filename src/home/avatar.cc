/*
 * Draws a round profile picture: the decoded photo when one is given, otherwise an icon on the
 * theme's primary container colour. Photos are decoded once for each distinct base64 text into one
 * cache shared by every Avatar. Texts that fail to decode are kept too, as null. photoDecodes
 * reports how many decodes that cache has run. Drawing scales the photo to device pixels and keeps
 * that scaled copy until the wanted size changes.
 */
#include "src/home/avatar.h"

#include "src/home/profile_text.h"
#include "src/ui/painting.h"
#include "src/ui/theme.h"

#include <gdkmm/general.h>
#include <gdkmm/pixbufloader.h>
#include <glib.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace qv {

namespace {

struct PhotoCache {
    std::map<std::string, Glib::RefPtr<Gdk::Pixbuf>> pictures; // null: does not decode
    int decodes = 0;
};

// A function-local static, built on first use and shared by all avatars.
PhotoCache& cache() {
    static PhotoCache c;
    return c;
}

Glib::RefPtr<Gdk::Pixbuf> decode(const std::string& base64) {
    gsize length = 0;
    guchar* bytes = g_base64_decode(base64.c_str(), &length);
    Glib::RefPtr<Gdk::Pixbuf> picture;
    try {
        // When base64 decoding yields no bytes, no loader is made and the result is null.
        if (length > 0) {
            auto loader = Gdk::PixbufLoader::create();
            loader->write(bytes, length);
            loader->close();
            picture = loader->get_pixbuf();
        }
    } catch (const Glib::Error& e) {
        g_message("A profile photo does not decode: %s", e.what().c_str());
        // On a load error the picture becomes null, and that null is cached, so later avatars with
        // the same text do not retry.
        picture.reset();
    }
    g_free(bytes);
    return picture;
}

} // namespace

Avatar::Avatar(std::string key, double size, std::optional<std::string> photo,
               const std::string& label)
    : icon_(avatarIcon(key)), size_(size) {
    // An empty photo text draws the icon and never touches the cache.
    if (photo && !photo->empty())
        picture_ = photoFor(*photo);
    // The size request rounds up, for example 40.5 to 41.
    const int side = int(std::ceil(size));
    set_size_request(side, side);
    set_halign(Gtk::ALIGN_CENTER);
    set_valign(Gtk::ALIGN_CENTER);
    if (AtkObject* a = gtk_widget_get_accessible(GTK_WIDGET(gobj()))) {
        atk_object_set_role(a, ATK_ROLE_IMAGE);
        if (!label.empty())
            atk_object_set_name(a, label.c_str());
    }
}

Glib::RefPtr<Gdk::Pixbuf> Avatar::photoFor(const std::string& base64) {
    PhotoCache& c = cache();
    auto it = c.pictures.find(base64);
    // Each miss counts one decode, even when the decode then fails.
    if (it == c.pictures.end()) {
        ++c.decodes;
        it = c.pictures.emplace(base64, decode(base64)).first;
    }
    return it->second;
}

int Avatar::photoDecodes() {
    return cache().decodes;
}

bool Avatar::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    const double w = get_allocated_width(), h = get_allocated_height();
    // The diameter is the smallest of the wanted size and the allocation, and the circle is
    // centred in the allocation.
    const double d = std::min({size_, w, h});
    const double x = (w - d) / 2, y = (h - d) / 2;
    cr->save();
    cr->arc(x + d / 2, y + d / 2, d / 2, 0, 2 * M_PI);
    cr->clip();
    if (picture_) {
        // Cover the circle with the picture's middle, scaled for the device once per size.
        const double px = d * paint::deviceScale(cr);
        // The shorter side is scaled to the diameter in device pixels. Example: a 200×100 photo at
        // d 40 and scale 2 gives px 80 and fit 0.8, so sw is 160 and sh is 80, and the circle
        // shows the middle 80×80.
        const double fit = px / std::min(picture_->get_width(), picture_->get_height());
        const int sw = std::max(1, int(std::lround(picture_->get_width() * fit)));
        const int sh = std::max(1, int(std::lround(picture_->get_height() * fit)));
        if (!scaled_ || scaled_->get_width() != sw || scaled_->get_height() != sh)
            scaled_ = picture_->scale_simple(sw, sh, Gdk::INTERP_BILINEAR);
        // Painting at 1/scale lets the device-pixel copy cover exactly d user units.
        const double back = d / px;
        cr->translate(x + d / 2, y + d / 2);
        cr->scale(back, back);
        // The offset puts the scaled picture's centre on the circle's centre.
        Gdk::Cairo::set_source_pixbuf(cr, scaled_, -sw / 2.0, -sh / 2.0);
        cr->paint();
    } else {
        const ColorScheme& s = Theme::of(*this).scheme;
        paint::setColor(cr, s.primaryContainer);
        cr->paint();
        paint::icon(cr, icon_, 0.6 * d, x + d / 2, y + d / 2, s.onPrimaryContainer);
    }
    cr->restore();
    // Returning true means the widget has handled its own drawing.
    return true;
}

} // namespace qv
