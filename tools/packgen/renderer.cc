/*
 * Turns JSON picture descriptions into PNG bytes with Cairo. renderPng scales the context by
 * kDensity so every element works in logical pixels, hands each entry of "items" to drawElement,
 * and collects the PNG through appendBytes. drawElement dispatches on the element's "k": shapes
 * are traced in unit space by unitShape and scaled, then painted by fillAndStroke, which handles
 * the solid, empty, striped and dotted patterns and the dark outline. Emoji objects are rasterised
 * once through Pango, kept in a map shared under a mutex, and reused at any size. emojiDrawable
 * and emojiLicence use the same font setup to vet text and ship its licence.
 */
#include "tools/packgen/renderer.h"

#include "content_model/generators/objects.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace qv::packgen {
namespace {

constexpr const char* kInk = "#263238";

// A colour as three channels in 0..1, the range cairo_set_source_rgb takes.
struct Rgb {
    double r, g, b;
};

// Accepts only the "#rrggbb" form; "#ff8800" gives r = 255/255 = 1.0, g = 136/255 ≈ 0.533 and b =
// 0.
Rgb parseHex(const std::string& hex) {
    if (hex.size() != 7 || hex[0] != '#')
        throw std::runtime_error("Bad colour " + hex);
    auto part = [&](int i) { return std::stoi(hex.substr(i, 2), nullptr, 16) / 255.0; };
    return {part(1), part(3), part(5)};
}

void setColour(cairo_t* cr, const std::string& hex) {
    const Rgb c = parseHex(hex);
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

// One emoji drawn once at its bitmap size; pictures scale it down from there.
struct Glyph {
    cairo_surface_t* surface = nullptr;
    // Offsets are in surface pixels; drawElement centres a picture on the middle of this box.
    double x = 0, y = 0, w = 0, h = 0; // ink box within the surface
};

// Guards the glyph cache, since renderPng may run on several threads at once. glyphFor returns
// references into the std::map, which stay valid because map nodes never move when other names are
// inserted.
std::mutex glyphMutex;
std::map<std::string, Glyph> glyphs;

// The font is set at an absolute 109 pixels, so layout extents come out in pixels at that size.
// The caller owns the layout and must release it with g_object_unref.
PangoLayout* emojiLayout(cairo_t* cr, const std::string& text) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Noto Color Emoji");
    pango_font_description_set_absolute_size(font, 109 * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

// Looks up the cache and, on a miss, rasterises the emoji once at 109 px. The lock stays held for
// the whole function, so two threads can't draw the same name twice.
const Glyph& glyphFor(const std::string& name) {
    std::lock_guard lock(glyphMutex);
    auto it = glyphs.find(name);
    if (it != glyphs.end())
        return it->second;
    const gen::ObjectInfo* info = gen::objectNamed(name);
    if (!info)
        throw std::runtime_error("Unknown object \"" + name + "\"");
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 200);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = emojiLayout(cr, info->emoji);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // Drawing at (10, 10) leaves room on the 200-pixel surface for ink that starts left of or
    // above the layout origin. The ink box is therefore shifted by the same 10: ink.x = 2 gives
    // g.x = 12.
    cairo_move_to(cr, 10, 10);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
    cairo_destroy(cr);
    Glyph g{surface, 10.0 + ink.x, 10.0 + ink.y, double(ink.width), double(ink.height)};
    return glyphs.emplace(name, g).first->second;
}

// Adds the path for a shape of radius about 1 centred on the origin; the caller has already
// translated, rotated and scaled by the element's size. Any name not listed throws, "line"
// included, so drawElement handles lines before calling this.
void unitShape(cairo_t* cr, const std::string& kind) {
    auto poly = [&](std::initializer_list<std::pair<double, double>> pts) {
        bool first = true;
        for (auto [x, y] : pts) {
            if (first)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
            first = false;
        }
        cairo_close_path(cr);
    };
    // Places n corners evenly from angle start. Start -90 puts the first corner straight up,
    // because y grows downward in Cairo.
    auto regular = [&](int n, double start, double radius) {
        for (int i = 0; i < n; ++i) {
            const double a = (start + 360.0 * i / n) * M_PI / 180;
            if (i == 0)
                cairo_move_to(cr, radius * std::cos(a), radius * std::sin(a));
            else
                cairo_line_to(cr, radius * std::cos(a), radius * std::sin(a));
        }
        cairo_close_path(cr);
    };
    if (kind == "circle" || kind == "dot")
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    else if (kind == "square")
        cairo_rectangle(cr, -0.78, -0.78, 1.56, 1.56);
    else if (kind == "triangle")
        poly({{0, -0.95}, {0.95, 0.7}, {-0.95, 0.7}});
    else if (kind == "diamond")
        poly({{0, -1}, {0.72, 0}, {0, 1}, {-0.72, 0}});
    else if (kind == "hexagon")
        regular(6, -90, 1);
    else if (kind == "pentagon")
        regular(5, -90, 1);
    else if (kind == "star") {
        // Ten points 36° apart that alternate between radius 1 (tips) and 0.45 (inner corners),
        // starting at the top tip.
        for (int i = 0; i < 10; ++i) {
            const double a = (-90 + 36.0 * i) * M_PI / 180, r = i % 2 ? 0.45 : 1.0;
            if (i == 0)
                cairo_move_to(cr, r * std::cos(a), r * std::sin(a));
            else
                cairo_line_to(cr, r * std::cos(a), r * std::sin(a));
        }
        cairo_close_path(cr);
    } else if (kind == "cross")
        poly({{-0.3, -0.9},
              {0.3, -0.9},
              {0.3, -0.3},
              {0.9, -0.3},
              {0.9, 0.3},
              {0.3, 0.3},
              {0.3, 0.9},
              {-0.3, 0.9},
              {-0.3, 0.3},
              {-0.9, 0.3},
              {-0.9, -0.3},
              {-0.3, -0.3}});
    else if (kind == "heart") {
        cairo_move_to(cr, 0, 0.9);
        cairo_curve_to(cr, -0.3, 0.6, -1.0, 0.2, -0.95, -0.35);
        cairo_curve_to(cr, -0.9, -0.9, -0.2, -1.0, 0, -0.5);
        cairo_curve_to(cr, 0.2, -1.0, 0.9, -0.9, 0.95, -0.35);
        cairo_curve_to(cr, 1.0, 0.2, 0.3, 0.6, 0, 0.9);
        cairo_close_path(cr);
    } else if (kind == "arrow")
        poly({{-0.24, 0.95},
              {0.24, 0.95},
              {0.24, -0.1},
              {0.62, -0.1},
              {0, -0.95},
              {-0.62, -0.1},
              {-0.24, -0.1}});
    else
        throw std::runtime_error("Unknown shape \"" + kind + "\"");
}

// Fills the current path with a colour in a pattern, then outlines it; the path is consumed.
void fillAndStroke(cairo_t* cr, const std::string& fill, const std::string& pattern, double lw,
                   double extent, bool outline = true) {
    // The path is copied first because filling consumes it, and it is needed again for the clip,
    // the dot tests and the outline.
    cairo_path_t* path = cairo_copy_path(cr);
    if (pattern == "solid") {
        setColour(cr, fill);
        cairo_fill(cr);
    } else {
        // Patterned and empty shapes get a white base first; fill_preserve keeps the path for the
        // clip that follows.
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        if (pattern != "empty") {
            cairo_matrix_t shapeSpace;
            cairo_get_matrix(cr, &shapeSpace);
            cairo_save(cr);
            cairo_clip(cr);
            setColour(cr, fill);
            // The pattern is laid out in device pixels, so stripes and dots keep the same spacing
            // whatever the shape's scale. The clip extents below are therefore device coordinates
            // too.
            cairo_identity_matrix(cr);
            double x1, y1, x2, y2;
            cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
            const double gap = extent; // in device pixels
            if (pattern == "striped") {
                cairo_set_line_width(cr, gap * 0.42);
                // Each stroke runs up to the right at 45°. Starting one box-height to the left of
                // x1 lets the first lines still reach the bottom-left corner. With gap = 14 the
                // strokes are 14 px apart and 5.88 px wide.
                for (double d = x1 - (y2 - y1); d < x2 + gap; d += gap) {
                    cairo_move_to(cr, d, y2);
                    cairo_line_to(cr, d + (y2 - y1), y1);
                }
                cairo_stroke(cr);
            } else {
                // Dots wide enough to read at natural size, ringed in a deeper shade of their
                // colour so pale ones (yellow on white) still stand out. Only whole dots are
                // drawn, clear of the outline, so none seems to spill over it; a shape too small
                // for them takes smaller dots.
                const double inkHalf = lw * kDensity / 2 + gap * 0.11;
                std::vector<std::array<double, 3>> dots;
                // The last try, for the smallest shapes, keeps every dot whose middle is inside,
                // cut by the outline, so the colour always shows.
                for (double k : {1.0, 0.75, 0.55, 0.0}) {
                    const bool cut = k == 0;
                    if (cut)
                        k = 0.55;
                    dots.clear();
                    const double step = gap * 1.25 * k, r = step * 0.3;
                    cairo_save(cr);
                    // cairo_in_fill tests in user space against the current path, so the shape's
                    // own matrix and path are restored for the tests. Each dot point is then
                    // converted from device space.
                    cairo_set_matrix(cr, &shapeSpace);
                    cairo_new_path(cr);
                    cairo_append_path(cr, path);
                    for (double y = y1 + step / 2; y < y2; y += step)
                        for (double x = x1 + step / 2; x < x2; x += step) {
                            bool whole = true;
                            // Tests eight compass points at the dot's radius plus margin, then the
                            // centre (a == 8, reach 0). In the cut pass only the centre is tested.
                            for (int a = cut ? 8 : 0; a < 9 && whole; ++a) {
                                const double reach = a == 8 ? 0 : r + inkHalf;
                                double ux = x + reach * std::cos(a * M_PI / 4),
                                       uy = y + reach * std::sin(a * M_PI / 4);
                                cairo_device_to_user(cr, &ux, &uy);
                                whole = cairo_in_fill(cr, ux, uy);
                            }
                            if (whole)
                                dots.push_back({x, y, r});
                        }
                    cairo_new_path(cr);
                    cairo_restore(cr);
                    // If even the last pass finds fewer than three dots, the dots it did find are
                    // drawn anyway.
                    if (dots.size() >= 3)
                        break;
                }
                // The arcs are drawn under the clip and the identity matrix, so a dot kept in the
                // cut pass is trimmed at the shape's edge.
                for (const auto& [x, y, r] : dots) {
                    cairo_new_sub_path(cr);
                    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
                }
                cairo_fill_preserve(cr);
                const Rgb c = parseHex(fill);
                // The ring is the fill colour at 60% of each channel, which stays visible on the
                // white base even for pale fills.
                cairo_set_source_rgb(cr, c.r * 0.6, c.g * 0.6, c.b * 0.6);
                cairo_set_line_width(cr, gap * 0.11);
                cairo_stroke(cr);
            }
            // This restore drops the clip and the identity matrix and returns to the shape's own
            // space.
            cairo_restore(cr);
        }
        cairo_new_path(cr);
    }
    // The outline is stroked under the identity matrix, so lw * kDensity is its width in device
    // pixels. Under the shape's scale s the line would grow with the shape.
    if (outline && lw > 0) {
        cairo_append_path(cr, path);
        setColour(cr, kInk);
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_set_line_width(cr, lw * kDensity);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    cairo_new_path(cr);
    cairo_path_destroy(path);
}

// An absent key gives the fallback, so a missing position or rotation counts as 0.
double num(const Json& e, const char* key, double fallback = 0) {
    auto it = e.find(key);
    return it == e.end() ? fallback : it->get<double>();
}

// Each element is wrapped in save/restore, so its translation, rotation, scale and dash don't leak
// into the next one. gap is the pattern spacing, 14 device pixels at kDensity 2.
void drawElement(cairo_t* cr, const Json& e) {
    const std::string k = e.at("k").get<std::string>();
    const double gap = 7 * kDensity;
    cairo_save(cr);
    if (k == "shape") {
        const std::string shape = e.at("shape").get<std::string>();
        const std::string fill = e.at("fill").get<std::string>();
        cairo_translate(cr, num(e, "x"), num(e, "y"));
        cairo_rotate(cr, num(e, "r") * M_PI / 180);
        const double s = num(e, "s");
        // A line is a vertical segment from -s to s, turned by the rotation. Its width is set in
        // device pixels and never falls below 2 logical units: 2 × 1.6 × 2 = 6.4 px.
        if (shape == "line") {
            cairo_move_to(cr, 0, -s);
            cairo_line_to(cr, 0, s);
            cairo_identity_matrix(cr);
            setColour(cr, fill);
            cairo_set_line_width(cr, std::max(num(e, "lw", 3), 2.0) * 1.6 * kDensity);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        } else if (shape == "dot") {
            cairo_scale(cr, s, s);
            unitShape(cr, shape);
            setColour(cr, fill);
            cairo_fill(cr);
        } else {
            cairo_scale(cr, s, s);
            unitShape(cr, shape);
            fillAndStroke(cr, fill, e.value("pat", "solid"), num(e, "lw", 3), gap);
        }
    } else if (k == "poly" || k == "path") {
        bool first = true;
        for (const auto& p : e.at("pts")) {
            if (first)
                cairo_move_to(cr, p[0].get<double>(), p[1].get<double>());
            else
                cairo_line_to(cr, p[0].get<double>(), p[1].get<double>());
            first = false;
        }
        // "poly" closes its points and fills them; "path" leaves them open and only strokes them
        // in colour "c".
        if (k == "poly") {
            cairo_close_path(cr);
            fillAndStroke(cr, e.at("fill").get<std::string>(), e.value("pat", "solid"),
                          num(e, "lw", 3), gap);
        } else {
            setColour(cr, e.at("c").get<std::string>());
            cairo_identity_matrix(cr);
            cairo_set_line_width(cr, num(e, "lw", 3) * kDensity);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        }
    } else if (k == "rect") {
        const double x = num(e, "x"), y = num(e, "y"), w = num(e, "w"), h = num(e, "h");
        // The corner radius is clamped to half the shorter side: rad 10 on a 12-wide box gives 6.
        // The four arcs then run clockwise from the top-right corner.
        const double r = std::min({num(e, "rad"), w / 2, h / 2});
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
        cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
        cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        // The dash stays in force through the strokes fillAndStroke makes, so the outline comes
        // out dashed.
        if (e.value("dash", false)) {
            const double dashes[] = {6 * kDensity, 5 * kDensity};
            cairo_set_dash(cr, dashes, 2, 0);
        }
        fillAndStroke(cr, e.at("fill").get<std::string>(), e.value("pat", "solid"), num(e, "lw", 2),
                      gap);
    } else if (k == "obj") {
        const Glyph& g = glyphFor(e.at("name").get<std::string>());
        const double s = num(e, "s");
        // Scales so the longer side of the glyph's ink box becomes s logical pixels: an 80 × 100
        // box with s = 40 gives 0.4.
        const double k2 = s / std::max(g.w, g.h);
        cairo_translate(cr, num(e, "x"), num(e, "y"));
        cairo_rotate(cr, num(e, "r") * M_PI / 180);
        cairo_scale(cr, k2, k2);
        // The surface offset puts the centre of the ink box on the element's (x, y).
        cairo_set_source_surface(cr, g.surface, -g.x - g.w / 2, -g.y - g.h / 2);
        // A smoother filter than the default, because the glyph is usually shrunk well below its
        // 109-pixel raster.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
    } else {
        throw std::runtime_error("Unknown drawing element \"" + k + "\"");
    }
    cairo_restore(cr);
}

// Stream callback for cairo_surface_write_to_png_stream. The closure is the std::string being
// filled, and every call reports success.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

std::string renderPng(const Json& drawing) {
    const double w = drawing.at("w").get<double>(), h = drawing.at("h").get<double>();
    // The pixel size is rounded up: w = 100.3 gives 201 pixels.
    const int pw = int(std::ceil(w * kDensity)), ph = int(std::ceil(h * kDensity));
    // Held by unique_ptr so the surface and context are freed even when drawElement throws.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()),
                                                          cairo_destroy);
    cairo_scale(cr.get(), kDensity, kDensity);
    for (const auto& e : drawing.at("items"))
        drawElement(cr.get(), e);
    // Pending drawing must be flushed before the image data is read out.
    cairo_surface_flush(surface.get());
    std::string png;
    cairo_surface_write_to_png_stream(surface.get(), appendBytes, &png);
    return png;
}

bool emojiDrawable(const std::string& text) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10, 10);
    cairo_t* cr = cairo_create(surface);
    PangoLayout* layout = emojiLayout(cr, text);
    // The text must render with no unknown glyphs, on one line, with an ink width between 60 and
    // 160 px at the 109 px font size.
    const bool ok = pango_layout_get_unknown_glyphs_count(layout) == 0 &&
                    pango_layout_get_line_count(layout) == 1;
    PangoRectangle ink;
    pango_layout_get_pixel_extents(layout, &ink, nullptr);
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    // A sequence the font does not join shows as several glyphs side by side: too wide.
    return ok && ink.width > 60 && ink.width < 160;
}

// QV_EMOJI_LICENCE is the file path. The GLib buffer is copied into a std::string and then freed.
std::string emojiLicence() {
    gchar* text = nullptr;
    gsize size = 0;
    if (!g_file_get_contents(QV_EMOJI_LICENCE, &text, &size, nullptr))
        throw std::runtime_error(std::string("Licence text missing: ") + QV_EMOJI_LICENCE);
    std::string out(text, size);
    g_free(text);
    return out;
}

} // namespace qv::packgen
