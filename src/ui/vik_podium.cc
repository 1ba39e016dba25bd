#include "src/ui/vik_podium.h"

#include "src/ui/painting.h"
#include "src/ui/palette.h"

#include <gdkmm/general.h>

#include <algorithm>
#include <map>

namespace qv {
namespace {

std::string& assetsDir() {
    static std::string dir;
    return dir;
}

struct MascotCache {
    bool loaded = false;
    Glib::RefPtr<Gdk::Pixbuf> picture;
    std::map<int, Glib::RefPtr<Gdk::Pixbuf>> scaled; // by device height
};

MascotCache& cache() {
    static MascotCache c;
    return c;
}

} // namespace

VikPodium::VikPodium(double s) : s_(s) {
    // The picture is decoration; the screens around it say what it means.
    if (auto* a = gtk_widget_get_accessible(gobj()))
        atk_object_set_role(a, ATK_ROLE_REDUNDANT_OBJECT);
}

void VikPodium::setAssetsDir(const std::string& dir) {
    assetsDir() = dir;
    cache() = MascotCache{};
}

Glib::RefPtr<Gdk::Pixbuf> VikPodium::mascot() {
    MascotCache& c = cache();
    if (!c.loaded) {
        c.loaded = true;
        const std::string path = assetsDir() + "/brand/vik-mascot.png";
        if (!assetsDir().empty() && Glib::file_test(path, Glib::FILE_TEST_EXISTS)) {
            try {
                c.picture = Gdk::Pixbuf::create_from_file(path);
            } catch (const Glib::Error& e) {
                g_warning("mascot picture unreadable: %s", e.what().c_str());
            }
        }
    }
    return c.picture;
}

void VikPodium::naturalSize(double& w, double& h) const {
    double mascotW = s_;
    if (auto p = mascot())
        mascotW = s_ * p->get_width() / std::max(1, p->get_height());
    w = std::max(mascotW, 1.3 * s_);
    h = 1.2 * s_;
}

void VikPodium::_paintMascot(const Cairo::RefPtr<Cairo::Context>& cr, double x, double y, double w,
                             double h) {
    auto picture = mascot();
    if (!picture) {
        // Placeholder until the artwork exists: a mint face on a deep-green ring.
        const double r = h / 2;
        cr->arc(x + w / 2, y + r, r * 0.92, 0, 2 * M_PI);
        paint::setColor(cr, brand::mint);
        cr->fill_preserve();
        cr->set_line_width(r * 0.08);
        paint::setColor(cr, brand::deepGreen);
        cr->stroke();
        return;
    }
    const double scale = paint::deviceScale(cr);
    const int dh = std::max(1, int(std::lround(h * scale)));
    auto& scaled = cache().scaled[dh];
    if (!scaled) {
        const int dw = std::max(1, int(std::lround(w * scale)));
        scaled = picture->scale_simple(dw, dh, Gdk::INTERP_BILINEAR);
    }
    cr->save();
    cr->translate(x, y);
    cr->scale(1 / scale, 1 / scale);
    Gdk::Cairo::set_source_pixbuf(cr, scaled, 0, 0);
    cr->paint();
    cr->restore();
}

void VikPodium::paint(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    const double s = s_;
    double mascotW = s;
    if (auto p = mascot())
        mascotW = s * p->get_width() / std::max(1, p->get_height());

    // The podium's top is lifted 0.06 s over the mascot's feet. The mascot is drawn after it,
    // so that its feet rest on the podium's top rather than vanish behind its rim.
    const double pw = 1.3 * s, ph = 0.2 * s;
    const double px = (w - pw) / 2, py = s - 0.06 * s;
    paint::boxShadow(cr, px, py, pw, ph, 0, {Color::argb(0x4D000000), 0, 12, 16, 0}, true);
    paint::boxShadow(cr, px, py, pw, ph, 0, {Color::rgb(0x8A520D), 0, 6, 0, 0}, true);
    // A circular gradient as wide as 1.2 times the podium's height, centred 0.4 above middle.
    const double gx = px + pw / 2, gy = py + ph / 2 - 0.4 * ph / 2, gr = 1.2 * ph;
    auto g = Cairo::RadialGradient::create(gx, gy, 0, gx, gy, gr);
    g->add_color_stop_rgb(0, 0xF6 / 255.0, 0xD4 / 255.0, 0x8C / 255.0);
    g->add_color_stop_rgb(0.5, brand::amber.r, brand::amber.g, brand::amber.b);
    g->add_color_stop_rgb(1, 0xB8 / 255.0, 0x70 / 255.0, 0x1A / 255.0);
    paint::ellipse(cr, px, py, pw, ph);
    cr->set_source(g);
    cr->fill();

    _paintMascot(cr, (w - mascotW) / 2, 0, mascotW, s);
}

} // namespace qv
