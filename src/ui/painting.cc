/*
 * Draws shapes, icon glyphs and soft shadows with Cairo for the rest of the UI. Blurred drawing
 * goes through paintBlurred, which fills the shape into an alpha-only mask at reduced resolution
 * and blurs it in place with gaussianBlur. The blur runs the three boxesFor widths, each applied
 * by boxPass along rows and then along columns. The mask is cached under the caller's key plus
 * size and blur, then stretched back over the target in the wanted colour. boxShadow and
 * iconShadow only build keys and shape callbacks for it, and the cache is process-wide state that
 * forgetMasks empties.
 */
#include "src/ui/painting.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>

namespace qv::paint {
namespace {

// Box widths whose three passes approximate a Gaussian of sigma.
std::array<int, 3> boxesFor(double sigma) {
    const int n = 3;
    double wIdeal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
    // The ideal single width is floored and forced odd so each box has a centre sample; wu is the
    // next odd width.
    int wl = int(std::floor(wIdeal));
    if (wl % 2 == 0)
        --wl;
    int wu = wl + 2;
    // m is how many of the three passes use the narrower width so that their summed variance
    // matches sigma. For sigma 2, wIdeal is sqrt(17), about 4.12, so wl becomes 3 and wu 5; mIdeal
    // is (48 - 27 - 36 - 9) / -16 = 1.5, which rounds to 2, giving {3, 3, 5}.
    double mIdeal =
        (12.0 * sigma * sigma - n * wl * wl - 4.0 * n * wl - 3.0 * n) / (-4.0 * wl - 4.0);
    int m = int(std::lround(mIdeal));
    std::array<int, 3> out;
    for (int i = 0; i < n; ++i)
        out[i] = std::max(1, i < m ? wl : wu);
    return out;
}

// One box pass over `count` lines of `len` samples, `step` apart inside a line and `lineStep`
// between lines; channels interleaved `channels` wide.
void boxPass(uint8_t* data, int count, int len, int step, int lineStep, int channels, int r,
             std::vector<int>& line) {
    // A radius of zero, a box of width one, leaves the data as it is.
    if (r <= 0)
        return;
    line.resize(size_t(len));
    const int window = 2 * r + 1;
    for (int c = 0; c < channels; ++c) {
        for (int l = 0; l < count; ++l) {
            // Each line is copied out first so the running sum reads the original samples while
            // results are written back in place.
            uint8_t* p = data + l * lineStep + c;
            for (int i = 0; i < len; ++i)
                line[size_t(i)] = p[i * step];
            // Samples outside the line count as zero, so edges fade towards transparent; the first
            // window covers -r to r.
            int sum = 0;
            for (int i = -r; i <= r; ++i)
                sum += (i >= 0 && i < len) ? line[size_t(i)] : 0;
            for (int i = 0; i < len; ++i) {
                // Each output is the window mean rounded to nearest, and the window then slides by
                // adding sample i+r+1 and dropping i-r. With r 1 and samples 0, 90, 0, the middle
                // output is (90 + 1) / 3 = 30.
                p[i * step] = uint8_t((sum + window / 2) / window);
                int add = i + r + 1, drop = i - r;
                sum += (add < len ? line[size_t(add)] : 0) - (drop >= 0 ? line[size_t(drop)] : 0);
            }
        }
    }
}

// A cached blurred mask: its pixel (0,0) lies at originX, originY relative to the box given to
// paintBlurred, and perUnit mask pixels span one user unit.
struct Mask {
    Cairo::RefPtr<Cairo::ImageSurface> surface;
    double originX, originY, perUnit; // mask pixel (0,0) at originX, originY user units
};

std::map<std::string, Mask>& maskCache() {
    // One cache for the whole process, built on first use; paintBlurred empties it wholesale when
    // it grows past 256 entries.
    static std::map<std::string, Mask> cache;
    return cache;
}

// Returns a new layout that the caller must unref. The icon name is the layout's text, so the
// font's ligatures turn it into the glyph; size is scaled to Pango units.
PangoLayout* iconLayout(const Cr& cr, const std::string& name, double size,
                        const std::string& family) {
    PangoLayout* layout = pango_cairo_create_layout(cr->cobj());
    PangoFontDescription* fd = pango_font_description_new();
    pango_font_description_set_family(fd, family.c_str());
    pango_font_description_set_absolute_size(fd, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
    pango_layout_set_text(layout, name.c_str(), -1);
    return layout;
}

void showIcon(const Cr& cr, const std::string& name, double size, double cx, double cy,
              const std::string& family) {
    PangoLayout* layout = iconLayout(cr, name, size, family);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    double w = logical.width / double(PANGO_SCALE), h = logical.height / double(PANGO_SCALE);
    // move_to places the layout's top-left corner, so half the logical extents are subtracted to
    // centre it on cx, cy; it paints with whatever source cr already has.
    cr->move_to(cx - w / 2, cy - h / 2);
    pango_cairo_show_layout(cr->cobj(), layout);
    g_object_unref(layout);
}

} // namespace

void setColor(const Cr& cr, const Color& c) {
    cr->set_source_rgba(c.r, c.g, c.b, c.a);
}

void roundedRect(const Cr& cr, double x, double y, double w, double h, double r) {
    roundedRect(cr, x, y, w, h, r, r);
}

void roundedRect(const Cr& cr, double x, double y, double w, double h, double rTop,
                 double rBottom) {
    // Both radii are clamped to half the shorter side, and to zero when w or h is negative, so the
    // corner arcs never overlap.
    double limit = std::max(0.0, std::min(w, h) / 2);
    rTop = std::clamp(rTop, 0.0, limit);
    rBottom = std::clamp(rBottom, 0.0, limit);
    const double pi = std::numbers::pi;
    // A new sub-path keeps the first arc from being joined to an existing current point. The arcs
    // run clockwise from the top-right corner, and a radius of zero collapses an arc to its
    // corner.
    cr->begin_new_sub_path();
    cr->arc(x + w - rTop, y + rTop, rTop, -pi / 2, 0);
    cr->arc(x + w - rBottom, y + h - rBottom, rBottom, 0, pi / 2);
    cr->arc(x + rBottom, y + h - rBottom, rBottom, pi / 2, pi);
    cr->arc(x + rTop, y + rTop, rTop, pi, 3 * pi / 2);
    cr->close_path();
}

void ellipse(const Cr& cr, double x, double y, double w, double h) {
    if (w <= 0 || h <= 0)
        return;
    // The circle is built under a temporary scale. Cairo keeps the path in device space, so
    // restoring the matrix keeps the ellipse but leaves later strokes unscaled.
    cr->save();
    cr->translate(x + w / 2, y + h / 2);
    cr->scale(w / 2, h / 2);
    cr->begin_new_sub_path();
    cr->arc(0, 0, 1, 0, 2 * std::numbers::pi);
    cr->restore();
}

double deviceScale(const Cr& cr) {
    // user_to_device leaves out the surface's own scale (HiDPI); it is applied after.
    double dx = 1, dy = 0;
    cr->user_to_device_distance(dx, dy);
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(cairo_get_group_target(cr->cobj()), &sx, &sy);
    // The length of one user unit along x, times the surface's scale: with no transform on a 2x
    // surface, dx is 1 and sx is 2, giving 2. Only the x axis is measured, and a degenerate matrix
    // falls back to 1.
    double s = std::hypot(dx * sx, dy * sy);
    return s > 0 ? s : 1;
}

cairo_matrix_t toPixels(const Cr& cr) {
    cairo_matrix_t ctm, device, out;
    cairo_get_matrix(cr->cobj(), &ctm);
    cairo_surface_t* target = cairo_get_group_target(cr->cobj());
    double sx = 1, sy = 1, ox = 0, oy = 0;
    cairo_surface_get_device_scale(target, &sx, &sy);
    cairo_surface_get_device_offset(target, &ox, &oy);
    cairo_matrix_init(&device, sx, 0, 0, sy, ox, oy);
    // ctm is applied first, then the surface's scale and offset.
    cairo_matrix_multiply(&out, &ctm, &device);
    return out;
}

void gaussianBlur(const Cairo::RefPtr<Cairo::ImageSurface>& image, double sigmaPx) {
    // Below this sigma the blur is skipped.
    if (sigmaPx <= 0.2)
        return;
    // Cairo requires a flush before the raw bytes are touched and mark_dirty after they change.
    image->flush();
    const int w = image->get_width(), h = image->get_height(), stride = image->get_stride();
    const int channels = image->get_format() == Cairo::FORMAT_A8 ? 1 : 4;
    uint8_t* data = image->get_data();
    std::vector<int> line;
    // Each box runs along rows (h lines of w samples, channels apart, stride between lines) and
    // then along columns (w lines of h samples, stride apart, channels between lines). For ARGB32
    // each of the four interleaved bytes, alpha included, gets the same pass.
    for (int box : boxesFor(sigmaPx)) {
        int r = (box - 1) / 2;
        boxPass(data, h, w, channels, stride, channels, r, line);
        boxPass(data, w, h, stride, channels, channels, r, line);
    }
    image->mark_dirty();
}

void forgetMasks() {
    maskCache().clear();
}

void paintBlurred(const Cr& cr, const std::string& key, double x, double y, double w, double h,
                  const std::function<void(const Cr&)>& draw, double sigma, const Color& c) {
    if (w <= 0 || h <= 0)
        return;
    // With no blur the shape is filled straight onto cr, with draw's origin moved to x, y.
    if (sigma <= 0) {
        cr->save();
        cr->translate(x, y);
        setColor(cr, c);
        draw(cr);
        cr->fill();
        cr->restore();
        return;
    }
    // A blurred shape has no fine detail: the mask is made at a resolution where sigma is a
    // few pixels, never finer than the device, and scaled up smoothly.
    const double scale = deviceScale(cr);
    // Sets mask pixels per user unit so that sigma spans about three mask pixels, with a floor of
    // 0.2 and a cap at the device scale. For sigma 10 on a 2x surface, 3/10 = 0.3 wins, so the
    // blur runs at 3 mask pixels; for sigma 1 on a 1x surface the device scale of 1 caps it.
    const double perUnit = std::min(scale, std::max(3.0 / sigma, 0.2));
    char buf[64];
    // Position and colour stay out of the key, so one mask serves every place and colour a shape
    // is painted in.
    std::snprintf(buf, sizeof buf, "|%.2f|%.2f|%.3f|%.3f", w, h, sigma, perUnit);
    const std::string fullKey = key + buf;
    auto& cache = maskCache();
    auto it = cache.find(fullKey);
    if (it == cache.end()) {
        // Past 256 entries the whole cache is dropped rather than single masks.
        if (cache.size() > 256)
            cache.clear();
        // Three sigma of padding on each side keeps the blur's tail inside the mask.
        const double pad = 3.0 * sigma;
        int mw = int(std::ceil((w + 2 * pad) * perUnit)),
            mh = int(std::ceil((h + 2 * pad) * perUnit));
        auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_A8, mw, mh);
        auto mc = Cairo::Context::create(surface);
        // Scaling before translating keeps the padding in user units, so draw sees its box start
        // at (pad, pad).
        mc->scale(perUnit, perUnit);
        mc->translate(pad, pad);
        draw(mc);
        // The shape is filled opaque so that only its coverage lands in the A8 mask; the colour
        // comes in when the mask is painted.
        mc->set_source_rgba(0, 0, 0, 1);
        mc->fill();
        surface->flush();
        gaussianBlur(surface, sigma * perUnit);
        it = cache.emplace(fullKey, Mask{surface, -pad, -pad, perUnit}).first;
    }
    const Mask& m = it->second;
    cr->save();
    // The mask is placed pad units up and left of the box and scaled back from mask pixels to user
    // units; bilinear filtering smooths the upscale.
    cr->translate(x + m.originX, y + m.originY);
    cr->scale(1 / m.perUnit, 1 / m.perUnit);
    auto pattern = Cairo::SurfacePattern::create(m.surface);
    pattern->set_filter(Cairo::FILTER_BILINEAR);
    setColor(cr, c);
    cr->mask(pattern);
    cr->restore();
}

void boxShadow(const Cr& cr, double x, double y, double w, double h, double radius,
               const BoxShadow& s, bool isEllipse) {
    // Spread grows the box on every side, and its radius with it, never below zero. For a 100x40
    // box with spread 4, the shadow shape is 108x48 at x + dx - 4, y + dy - 4.
    const double sw = w + 2 * s.spread, sh = h + 2 * s.spread;
    if (sw <= 0 || sh <= 0)
        return;
    const double r = std::max(0.0, radius + s.spread);
    char key[64];
    // The key names only the radius and the shape kind; paintBlurred adds the size and sigma.
    std::snprintf(key, sizeof key, "box|%.2f|%d", r, int(isEllipse));
    paintBlurred(
        cr, key, x + s.dx - s.spread, y + s.dy - s.spread, sw, sh,
        [=](const Cr& c) {
            if (isEllipse)
                ellipse(c, 0, 0, sw, sh);
            else
                roundedRect(c, 0, 0, sw, sh, r);
        },
        BoxShadow::sigmaFor(s.blur), s.color);
}

void icon(const Cr& cr, const std::string& name, double size, double cx, double cy, const Color& c,
          const std::string& family) {
    // The save and restore keep the colour from reaching later drawing.
    cr->save();
    setColor(cr, c);
    showIcon(cr, name, size, cx, cy, family);
    cr->restore();
}

void iconShadow(const Cr& cr, const std::string& name, double size, double cx, double cy,
                const BoxShadow& s, const std::string& family) {
    const double sigma = BoxShadow::sigmaFor(s.blur);
    // The mask box is half again the glyph size, leaving room around a glyph centred in it.
    const double box = size * 1.5;
    paintBlurred(
        cr, "icon|" + family + "|" + name + "|" + std::to_string(size), cx - box / 2 + s.dx,
        cy - box / 2 + s.dy, box, box,
        [=](const Cr& c) {
            c->save();
            // The glyph is painted with the mask context's initial source, Cairo's opaque black,
            // since draw runs before paintBlurred sets one.
            showIcon(c, name, size, box / 2, box / 2, family);
            c->restore();
            // paintBlurred fills the current path; the glyph is already painted.
            c->begin_new_path();
        },
        sigma, s.color);
}

} // namespace qv::paint
