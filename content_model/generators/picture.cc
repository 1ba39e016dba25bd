/*
 * Builds small vector drawings as JSON and names each one by a hash of its content. A Drawing
 * collects items such as shapes, polygons, paths, rects and named objects. Every coordinate is
 * rounded to two decimals and every colour is resolved to hex. place copies another drawing's
 * items, scaled and offset. picture() dumps the JSON and hashes it, so identical drawings get
 * identical names. The free helpers lay out counting groups, object rows, bead strings, balance
 * scales and trains on a Drawing, and Figure converts one shape to and from a compact JSON form.
 */
#include "content_model/generators/picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace qv::gen {
namespace {

// Coordinates are kept to two decimals so that a drawing's text, and so its name, does not
// depend on floating-point noise.
double r2(double v) {
    // Example: 3.14159 becomes 314.159, rounds to 314 and gives 3.14, while -0.004 rounds to -0.0.
    double r = std::round(v * 100.0) / 100.0;
    return r == 0 ? 0 : r; // no negative zero
}

// Each point becomes a two-element [x, y] array with both values rounded.
Json pointsJson(const std::vector<std::pair<double, double>>& points) {
    Json pts = Json::array();
    for (auto [x, y] : points)
        pts.push_back({r2(x), r2(y)});
    return pts;
}

} // namespace

// Returns the word that patternByName reads back; a value outside the listed cases falls through
// to solid.
const char* nameOf(Pattern p) {
    switch (p) {
    case Pattern::solid:
        return "solid";
    case Pattern::empty:
        return "empty";
    case Pattern::striped:
        return "striped";
    case Pattern::dotted:
        return "dotted";
    }
    return "solid";
}

// Any unknown name maps to solid, so fromJson never fails on the pattern.
Pattern patternByName(const std::string& name) {
    if (name == "empty")
        return Pattern::empty;
    if (name == "striped")
        return Pattern::striped;
    if (name == "dotted")
        return Pattern::dotted;
    return Pattern::solid;
}

const std::vector<std::string>& colourNames() {
    static const std::vector<std::string> names{"red",    "blue",   "green", "yellow",
                                                "purple", "orange", "black", "white",
                                                "grey",   "pink",   "brown"};
    return names;
}

// A name that already starts with '#' passes through as a hex colour, and an unknown name gets the
// same hex as black.
std::string colourHex(const std::string& name) {
    static const std::map<std::string, std::string> hex{
        // Red, blue, green, yellow and purple differ in shade as well as hue (greys from about
        // 30 to 210 in the test-day style, and far apart to colour-blind eyes).
        {"red", "#bc3123"},    {"blue", "#2995e9"},   {"green", "#4ce282"}, {"yellow", "#fadd24"},
        {"purple", "#6a008b"}, {"orange", "#f57c1f"}, {"black", "#263238"}, {"white", "#ffffff"},
        {"grey", "#9aa5ad"},   {"pink", "#f48fb1"},   {"brown", "#8d5a3b"}};
    if (!name.empty() && name[0] == '#')
        return name;
    auto it = hex.find(name);
    return it == hex.end() ? "#263238" : it->second;
}

const std::vector<std::string>& shapeKinds() {
    static const std::vector<std::string> kinds{"circle",  "square",  "triangle", "star",
                                                "diamond", "hexagon", "pentagon", "cross",
                                                "heart",   "arrow",   "line",     "dot"};
    return kinds;
}

// Shapes missing from the table, such as circle, heart, line and dot, give 0.
int sidesOf(const std::string& shape) {
    static const std::map<std::string, int> sides{{"square", 4},  {"triangle", 3}, {"star", 10},
                                                  {"diamond", 4}, {"hexagon", 6},  {"pentagon", 5},
                                                  {"cross", 12},  {"arrow", 7}};
    auto it = sides.find(shape);
    return it == sides.end() ? 0 : it->second;
}

Json Figure::toJson() const {
    return Json{{"shape", shape},   {"colour", colour},    {"pat", nameOf(pattern)},
                {"size", r2(size)}, {"rot", r2(rotation)}, {"x", r2(x)},
                {"y", r2(y)}};
}

// Missing keys keep the default-constructed Figure's values, so partial JSON is accepted and the
// pattern defaults to solid.
Figure Figure::fromJson(const Json& j) {
    Figure f;
    f.shape = j.value("shape", f.shape);
    f.colour = j.value("colour", f.colour);
    f.pattern = patternByName(j.value("pat", std::string("solid")));
    f.size = j.value("size", f.size);
    f.rotation = j.value("rot", f.rotation);
    f.x = j.value("x", f.x);
    f.y = j.value("y", f.y);
    return f;
}

Drawing::Drawing(double width, double height) : w_(r2(width)), h_(r2(height)) {}

Drawing& Drawing::figure(const Figure& f, double lineWidth) {
    return shape(f.shape, f.x, f.y, f.size, f.rotation, f.colour, f.pattern, lineWidth);
}

Drawing& Drawing::shape(const std::string& kind, double x, double y, double size, double rotation,
                        const std::string& colour, Pattern pattern, double lineWidth) {
    // fmod keeps the sign, so -90 stays -90 and then becomes 270, while 450 becomes 90; the result
    // lies in [0, 360).
    double r = std::fmod(rotation, 360.0);
    if (r < 0)
        r += 360;
    // Only the normalised rotation is stored, so -90 and 270 give identical JSON and therefore the
    // same picture name.
    items_.push_back({{"k", "shape"},
                      {"shape", kind},
                      {"x", r2(x)},
                      {"y", r2(y)},
                      {"s", r2(size)},
                      {"r", r2(r)},
                      {"fill", colourHex(colour)},
                      {"pat", nameOf(pattern)},
                      {"lw", r2(lineWidth)}});
    return *this;
}

Drawing& Drawing::polygon(const std::vector<std::pair<double, double>>& points,
                          const std::string& colour, Pattern pattern, double lineWidth) {
    items_.push_back({{"k", "poly"},
                      {"pts", pointsJson(points)},
                      {"fill", colourHex(colour)},
                      {"pat", nameOf(pattern)},
                      {"lw", r2(lineWidth)}});
    return *this;
}

// Paths store their stroke colour under c and carry no pattern, unlike the filled items, which use
// fill.
Drawing& Drawing::path(const std::vector<std::pair<double, double>>& points,
                       const std::string& colour, double lineWidth) {
    items_.push_back({{"k", "path"},
                      {"pts", pointsJson(points)},
                      {"c", colourHex(colour)},
                      {"lw", r2(lineWidth)}});
    return *this;
}

Drawing& Drawing::rect(double x, double y, double w, double h, const std::string& colour,
                       Pattern pattern, double radius, double lineWidth, bool dashed) {
    items_.push_back({{"k", "rect"},
                      {"x", r2(x)},
                      {"y", r2(y)},
                      {"w", r2(w)},
                      {"h", r2(h)},
                      {"rad", r2(radius)},
                      {"fill", colourHex(colour)},
                      {"pat", nameOf(pattern)},
                      {"lw", r2(lineWidth)},
                      {"dash", dashed}});
    return *this;
}

// Unlike shape, rotation here is rounded but not normalised, and the name is stored as given with
// no colour lookup.
Drawing& Drawing::object(const std::string& name, double x, double y, double size,
                         double rotation) {
    items_.push_back({{"k", "obj"},
                      {"name", name},
                      {"x", r2(x)},
                      {"y", r2(y)},
                      {"s", r2(size)},
                      {"r", r2(rotation)}});
    return *this;
}

// Applies v -> dx + v*k to positions and points, and only *k to sizes, widths, heights, radii and
// line widths; rotation is left alone. Example: with dx 10 and k 0.5, an item at x 40 with s 30
// lands at x 30 with s 15.
Drawing& Drawing::place(const Drawing& other, double dx, double dy, double k) {
    auto mx = [&](double v) { return r2(dx + v * k); };
    auto my = [&](double v) { return r2(dy + v * k); };
    // Each item is taken by value, so edits to the copy leave other unchanged.
    for (Json e : other.items_) {
        if (e.contains("pts")) {
            for (auto& p : e["pts"])
                p = Json{mx(p[0].get<double>()), my(p[1].get<double>())};
        }
        if (e.contains("x"))
            e["x"] = mx(e["x"].get<double>());
        if (e.contains("y"))
            e["y"] = my(e["y"].get<double>());
        for (const char* key : {"s", "w", "h", "rad", "lw"})
            if (e.contains(key))
                e[key] = r2(e[key].get<double>() * k);
        items_.push_back(std::move(e));
    }
    return *this;
}

Json Drawing::json() const {
    return Json{{"w", w_}, {"h", h_}, {"items", items_}};
}

Picture Drawing::picture() const {
    return picture("fig/", ".svg");
}

// The name hashes the whole dump, so changing the canvas size, any item or the order of items
// changes it.
Picture Drawing::picture(const std::string& prefix, const std::string& suffix) const {
    Json j = json();
    return Picture{prefix + stableHash(j.dump()) + suffix, std::move(j)};
}

// Mixes each byte into a 64-bit value with an xor and a multiply, starting from a fixed constant.
// The result is printed as exactly 16 lowercase hex digits; the buffer of 17 holds the terminator.
// Equal text therefore always gives the same name.
std::string stableHash(const std::string& text) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : text)
        h = (h ^ c) * 0x100000001b3ULL;
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// Named by the object name rather than a hash, so every call for one name yields the same path.
Picture objectPicture(const std::string& name) {
    Drawing d(96, 96);
    d.object(name, 48, 48, 68);
    return Picture{"obj/" + name + ".svg", d.json()};
}

// perRow divides here, so it must be at least 1. Example: n 7 and perRow 5 give cols 5 and rows 2.
// The canvas is max(96, 182) by max(60, 80), and ox = oy = 6. For n 0 the canvas is 96 by 60 and
// nothing is drawn.
Picture countGroup(const std::string& object, int n, int perRow) {
    n = std::max(n, 0);
    const int cols = std::max(1, std::min(n, perRow));
    const int rows = std::max(1, (n + perRow - 1) / perRow);
    const double cell = 34;
    Drawing d(std::max(96.0, cols * cell + 12), std::max(60.0, rows * cell + 12));
    const double ox = (d.width() - cols * cell) / 2, oy = (d.height() - rows * cell) / 2;
    for (int i = 0; i < n; ++i) {
        const int r = i / perRow, c = i % perRow;
        // A short last row is centred under the others.
        const int inRow = std::min(perRow, n - r * perRow);
        // In the example, row 1 has inRow 2, so shift is (5-2)*34/2 = 51, which moves its two
        // objects to the middle.
        const double shift = (cols - inRow) * cell / 2;
        d.object(object, ox + shift + c * cell + cell / 2, oy + r * cell + cell / 2, 30);
    }
    return d.picture();
}

Picture objectRow(const std::vector<std::string>& objects, double objectSize) {
    const double cell = objectSize + 8;
    // Width never drops below 96; ox centres a narrower row, and the height leaves 12 above and
    // below objects of the given size.
    Drawing d(std::max(96.0, objects.size() * cell + 8), objectSize + 24);
    const double ox = (d.width() - objects.size() * cell) / 2;
    for (std::size_t i = 0; i < objects.size(); ++i)
        d.object(objects[i], ox + i * cell + cell / 2, d.height() / 2, objectSize);
    return d.picture();
}

Picture beadString(const std::vector<std::pair<std::string, std::string>>& beads) {
    const double cell = 26;
    Drawing d(std::max(96.0, beads.size() * cell + 24), 60);
    // The string runs across the canvas at y 30 with a 4-unit margin. Each bead pair is a shape
    // kind then a colour, centred on that line.
    d.path({{4, 30}, {d.width() - 4, 30}}, "brown", 2.5);
    const double ox = (d.width() - beads.size() * cell) / 2;
    for (std::size_t i = 0; i < beads.size(); ++i)
        d.shape(beads[i].first, ox + i * cell + cell / 2, 30, 11, 0, beads[i].second);
    return d.picture();
}

Picture balanceScale(const std::vector<std::string>& left, const std::vector<std::string>& right,
                     int tilt) {
    // Each pan is a dish standing on its end of the beam, with its things stacked in rows of
    // at most six, so a child can count every one (up to 18 per pan) and none leaves the picture.
    Drawing d(320, 180);
    const double cx = 160, pivotY = 100, arm = 100;
    // Tilt 1 moves each end 12 units, with the left end rising as the right falls; tilt 0 keeps
    // the beam level.
    const double dy = tilt * 12.0; // the right end goes down by dy
    // A grey triangular stand rises from the base to the pivot, on a brown plinth.
    d.polygon({{cx, pivotY}, {cx - 24, 168}, {cx + 24, 168}}, "grey", Pattern::solid, 2);
    d.rect(cx - 44, 164, 88, 8, "brown", Pattern::solid, 3, 2);
    d.path({{cx - arm, pivotY - dy}, {cx + arm, pivotY + dy}}, "black", 4);
    d.shape("dot", cx, pivotY, 5, 0, "black");
    auto pan = [&](double x, double y, const std::vector<std::string>& objects) {
        d.path({{x, y}, {x, y - 8}}, "black", 3);
        d.polygon({{x - 56, y - 16}, {x + 56, y - 16}, {x + 48, y - 8}, {x - 48, y - 8}}, "yellow",
                  Pattern::solid, 2);
        const double cell = 18;
        // Pans holding more than ten things use rows of six, and the rest use rows of five. So 12
        // things fill two rows of six, and 8 things make a row of 5 then 3.
        const std::size_t perRow = objects.size() > 10 ? 6 : 5;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const std::size_t row = i / perRow, col = i % perRow;
            // The top row, when short, is centred over the full ones.
            const std::size_t inRow = std::min(perRow, objects.size() - row * perRow);
            // Example: perRow 5 and 8 objects give row 1 an inRow of 3, so that row starts 27 left
            // of the pan centre; later rows stack 18 higher.
            const double ox = x - inRow * cell / 2;
            d.object(objects[i], ox + col * cell + cell / 2, y - 26 - row * cell, cell);
        }
    };
    pan(cx - arm, pivotY - dy, left);
    pan(cx + arm, pivotY + dy, right);
    return d.picture();
}

Picture train(const std::vector<std::vector<std::string>>& cars) {
    const double carW = 56, engineW = 62;
    // The width fits the engine, one 62-wide slot per car (56 for the car plus a 6 gap) and 16 of
    // margin.
    Drawing d(engineW + cars.size() * (carW + 6) + 16, 90);
    const double base = 66;
    // Engine at the front (right), cars behind it to the left.
    double x = d.width() - 8 - engineW;
    d.rect(x, base - 34, engineW, 34, "red", Pattern::solid, 4, 2);
    d.rect(x + 30, base - 56, 26, 24, "red", Pattern::solid, 3, 2);
    d.rect(x + 8, base - 50, 10, 16, "black", Pattern::solid, 2, 1.5);
    for (double wx : {x + 14, x + 46})
        d.shape("circle", wx, base + 4, 9, 0, "black");
    for (std::size_t i = 0; i < cars.size(); ++i) {
        // Car i sits i+1 slots left of the engine. Example: i 0 gives cx = x - 62, so the car's
        // right edge is 6 short of the engine, and the coupling path below bridges that gap.
        const double cx = x - 6 - (i + 1) * (carW + 6) + 6;
        d.path({{cx + carW, base - 12}, {cx + carW + 6, base - 12}}, "black", 3);
        d.rect(cx, base - 28, carW, 28, "blue", Pattern::solid, 4, 2);
        for (double wx : {cx + 12, cx + carW - 12})
            d.shape("circle", wx, base + 4, 8, 0, "black");
        const auto& load = cars[i];
        // Loads of three or more use 16-wide cells and smaller loads use 22, and the row is
        // centred over the car just above its roof.
        const double cell = load.size() > 2 ? 16 : 22;
        const double ox = cx + carW / 2 - load.size() * cell / 2;
        for (std::size_t k = 0; k < load.size(); ++k)
            d.object(load[k], ox + k * cell + cell / 2, base - 36, cell + 2);
    }
    return d.picture();
}

} // namespace qv::gen
