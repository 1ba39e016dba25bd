/*
 * Draws a preview page of chosen items from an unpacked pack folder: a header line, the stem text,
 * the stem pictures in rows, the choices with their letters (the answer in green) and the
 * explanation. Picture sizes come from images.json and pixels from the folder's PNG files.
 * previewItems measures every item twice on a 1×1 scratch surface, first to settle the page width
 * and then the height, before drawing once on a page of that size.
 */
#include "tools/packgen/preview.h"

#include "content_model/json.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

namespace qv::packgen {
namespace {

constexpr double kPad = 16, kGap = 10;

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// A file cairo cannot load gives a null surface, which picture then marks with a red box.
Surface loadPng(const std::string& path) {
    Surface s(cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy);
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
        return Surface(nullptr, cairo_surface_destroy);
    return s;
}

// Returns the pixel height of the text wrapped at word breaks to width. With draw false it only
// measures. Text uses the context's current source colour.
double text(cairo_t* cr, const std::string& s, double x, double y, double width, int size,
            bool bold = false, bool draw = true) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("Sans");
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    if (bold)
        pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_width(layout, int(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    pango_layout_set_text(layout, s.c_str(), -1);
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    if (draw) {
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, layout);
    }
    g_object_unref(layout);
    return h;
}

// needed is mutable so the const item method can record the widest row while measuring.
struct Preview {
    std::string dir;
    Json images;
    double scale = 1;   // pictures are drawn at this multiple of their natural size
    double width = 900; // of the whole page; grows to hold the widest row of pictures
    mutable double needed = 0;

    // A name missing from images.json, including the empty name of a missing cell, gets a 120×120
    // box before scaling.
    std::pair<double, double> sizeOf(const std::string& name) const {
        if (images.contains(name))
            return {images[name][0].get<double>() * scale, images[name][1].get<double>() * scale};
        return {120 * scale, 120 * scale};
    }

    // Draws a picture (or the missing-cell tile for an empty name) with its top left at x, y.
    void picture(cairo_t* cr, const std::string& name, double x, double y) const {
        const auto [w, h] = sizeOf(name);
        if (name.empty()) {
            cairo_set_source_rgb(cr, 1, 0.97, 0.88);
            cairo_rectangle(cr, x, y, w, h);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0.95, 0.64, 0.23);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
            text(cr, "?", x + w * 0.375, y + h * 0.25, w / 2, int(48 * scale), true);
            return;
        }
        std::string file = dir + "/" + name;
        // Uses the same .svg to .png renaming as the builder, so the name finds the file that was
        // written.
        if (file.ends_with(".svg"))
            file = file.substr(0, file.size() - 4) + ".png";
        Surface s = loadPng(file);
        if (!s) {
            cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
            cairo_rectangle(cr, x, y, w, h);
            cairo_fill(cr);
            return;
        }
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // Stretches the bitmap to the size listed in images.json times scale, whatever its pixel
        // size.
        cairo_scale(cr, w / cairo_image_surface_get_width(s.get()),
                    h / cairo_image_surface_get_height(s.get()));
        cairo_set_source_surface(cr, s.get(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, x, y, w, h);
        cairo_stroke(cr);
    }

    // The stem pictures in display order, and how many go in a row.
    std::pair<std::vector<std::string>, int> stemOf(const Json& item) const {
        // A matrix2x2 layout gives two pictures a row, and a row layout puts all of them in one
        // row. A non-string cell becomes the empty name and is drawn as the missing tile. Without
        // such a layout, "-stepN.svg" assets are used, or "-stem.svg" assets if there are none,
        // all in one row.
        std::vector<std::string> names;
        if (item.contains("layout") && item["layout"].is_object()) {
            const std::string type = item["layout"].value("type", "");
            if (type == "matrix2x2" || type == "row") {
                for (const auto& c : item["layout"]["cells"])
                    names.push_back(c.is_string() ? c.get<std::string>() : "");
                return {names, type == "matrix2x2" ? 2 : int(names.size())};
            }
        }
        static const std::regex step(R"(-step\d+\.svg$)");
        for (const auto& a : item.value("assets", Json::array()))
            if (std::regex_search(a.get<std::string>(), step))
                names.push_back(a);
        if (names.empty())
            for (const auto& a : item.value("assets", Json::array()))
                if (a.get<std::string>().ends_with("-stem.svg"))
                    names.push_back(a);
        return {names, int(names.size())};
    }

    // Draws one item at y (or only measures it when cr is null); returns its height.
    double item(cairo_t* cr, const Json& it, double y, cairo_t* measure) const {
        // When measuring, every call below goes to the scratch context with draw false, so heights
        // and needed are computed exactly as in the drawing pass.
        cairo_t* c = cr ? cr : measure;
        const bool draw = cr != nullptr;
        double h = kPad;
        cairo_set_source_rgb(c, 0.12, 0.3, 0.25);
        h +=
            text(c,
                 it.value("id", "") + "  (difficulty " + std::to_string(it.value("difficulty", 0)) +
                     ", answer " + it.value("answer", "") + ")",
                 kPad, y + h, width - 2 * kPad, 13, true, draw);
        cairo_set_source_rgb(c, 0.1, 0.1, 0.1);
        h += text(c, it.value("stem", Json::object()).value("text", ""), kPad, y + h,
                  width - 2 * kPad, 16, false, draw) +
             kGap;
        const auto [stem, perRow] = stemOf(it);
        double rowH = 0, x = kPad;
        for (std::size_t i = 0; i < stem.size(); ++i) {
            // Starts a new row each time i reaches a multiple of perRow. perRow is zero only when
            // there are no stem pictures.
            if (i && perRow && i % perRow == 0) {
                h += rowH + kGap;
                rowH = 0;
                x = kPad;
            }
            const auto [w, ph] = sizeOf(stem[i]);
            if (draw)
                picture(c, stem[i], x, y + h);
            x += w + kGap;
            needed = std::max(needed, x + kPad);
            rowH = std::max(rowH, ph);
        }
        // Two gaps of space follow the stem only when it has pictures.
        h += rowH + (stem.empty() ? 0 : 2 * kGap);
        x = kPad;
        double choiceH = 0;
        for (const auto& ch : it.at("choices")) {
            const std::string id = ch.value("id", "");
            // A text choice takes a 160×40 box.
            double w = 160, ph = 40;
            if (ch.contains("image"))
                std::tie(w, ph) = sizeOf(ch["image"]);
            if (draw) {
                cairo_set_source_rgb(c, 0, 0, 0);
                if (ch.contains("image"))
                    picture(c, ch["image"], x, y + h);
                else
                    text(c, ch.value("text", ""), x, y + h, 160, 16, false, true);
                if (id == it.value("answer", ""))
                    cairo_set_source_rgb(c, 0.1, 0.6, 0.2);
                else
                    cairo_set_source_rgb(c, 0.2, 0.2, 0.2);
                // Places the choice letter roughly centred under its box, leaving 26 pixels of row
                // height for it.
                text(c, id, x + w / 2 - 6, y + h + ph + 4, 40, 16, true, true);
            }
            x += w + kGap;
            needed = std::max(needed, x + kPad);
            choiceH = std::max(choiceH, ph + 26);
        }
        h += choiceH;
        cairo_set_source_rgb(c, 0.35, 0.35, 0.35);
        h += text(c, it.value("explanation", Json::object()).value("text", ""), kPad, y + h,
                  width - 2 * kPad, 13, false, draw) +
             kPad;
        if (draw) {
            cairo_set_source_rgb(c, 0.75, 0.75, 0.75);
            // A one-pixel rule across the page closes each item.
            cairo_rectangle(c, 0, y + h - 1, width, 1);
            cairo_fill(c);
        }
        return h;
    }
};

Json readJson(const std::string& path) {
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("Cannot read " + path);
    return Json::parse(in);
}

} // namespace

int previewItems(const std::string& packDir, const std::string& what, const std::string& out,
                 double scale) {
    // images.json has to sit in packDir, and a missing file throws from readJson.
    Preview p{packDir, readJson(packDir + "/images.json"), scale};
    const Json items = readJson(packDir + "/items.json");
    // "section@1,5" narrows a section to those difficulties.
    std::string key = what;
    std::set<int> only;
    // The list after '@' goes through std::stoi, so a part that is not a number throws.
    if (const auto at = what.find('@'); at != std::string::npos) {
        key = what.substr(0, at);
        std::stringstream list(what.substr(at + 1));
        for (std::string d; std::getline(list, d, ',');)
            only.insert(std::stoi(d));
    }
    std::vector<const Json*> chosen;
    std::map<int, int> perDifficulty;
    // An item whose id equals the key is taken alone and the scan stops. Otherwise the section's
    // items are taken, at most two per difficulty, and perDifficulty counts only items that pass
    // the difficulty filter.
    for (const auto& it : items) {
        const int d = it.value("difficulty", 0);
        if (it.value("id", "") == key)
            chosen = {&it};
        else if (it.value("subtest", "") == key && (only.empty() || only.count(d)) &&
                 perDifficulty[d]++ < 2)
            chosen.push_back(&it);
        if (!chosen.empty() && chosen.back()->value("id", "") == key)
            break;
    }
    if (chosen.empty())
        throw std::runtime_error("No item or section \"" + what + "\" in " + packDir);
    Surface scratch(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1), cairo_surface_destroy);
    cairo_t* measure = cairo_create(scratch.get());
    // The first pass only widens needed. Wrapped text heights depend on width, so the height pass
    // must run after width is fixed.
    for (const Json* it : chosen)
        p.item(nullptr, *it, 0, measure);
    p.width = std::max(p.width, p.needed);
    double height = 0;
    for (const Json* it : chosen)
        height += p.item(nullptr, *it, height, measure);
    // One extra row covers the fraction dropped when height is truncated to int.
    Surface page(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(p.width), int(height) + 1),
                 cairo_surface_destroy);
    cairo_t* cr = cairo_create(page.get());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    double y = 0;
    for (const Json* it : chosen)
        y += p.item(cr, *it, y, measure);
    cairo_destroy(cr);
    cairo_destroy(measure);
    if (cairo_surface_write_to_png(page.get(), out.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("Cannot write " + out);
    // Returns how many items were drawn.
    return int(chosen.size());
}

} // namespace qv::packgen
