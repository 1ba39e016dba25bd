#pragma once
// Text-free picture descriptions that generators hand to packgen, which draws them.
//
// A drawing is JSON: {"w": W, "h": H, "items": [element...]} in logical pixels, (0, 0) top left.
// Elements, drawn in order:
//   {"k":"shape","shape":S,"x","y","s","r","fill","pat","lw"}  a figure of kind S (see
//       shapeKinds) centred at (x, y), fitting a circle of radius s, turned r degrees
//       clockwise; fill "#rrggbb" with pattern "solid", "empty", "striped" or "dotted"; outlined
//       in dark ink lw wide ("line" and "arrow" are drawn as strokes in the fill colour).
//   {"k":"poly","pts":[[x,y]...],"fill","pat","lw"}  a closed polygon, same filling rules.
//   {"k":"path","pts":[[x,y]...],"c","lw"}  an open stroked line in colour c.
//   {"k":"rect","x","y","w","h","rad","fill","pat","lw","dash"}  a box (dash true: dashed rim).
//   {"k":"obj","name","x","y","s","r"}  an object of the library (objects.h) centred at (x, y),
//       s high, turned r degrees.
// Identical drawings get identical names, so each picture is stored once.

#include "content_model/generators/generator.h"

#include <string>
#include <utility>
#include <vector>

namespace qv::gen {

enum class Pattern { solid, empty, striped, dotted };
const char* nameOf(Pattern p);
Pattern patternByName(const std::string& name); // unknown names give solid

// The colours figures use, by name: red, blue, green, yellow, purple, orange, black, white, grey,
// pink, brown. colourHex("blue") is "#1e6fd9"; an unknown name gives the ink colour.
const std::vector<std::string>& colourNames();
std::string colourHex(const std::string& name);

// circle, square, triangle, star, diamond, hexagon, pentagon, cross, heart, arrow, line, dot
// (polygon is drawn from points with Drawing::polygon).
const std::vector<std::string>& shapeKinds();
// How many straight sides a shape kind has (circle, heart, dot, line: 0; star 10; cross 12;
// arrow 7).
int sidesOf(const std::string& shape);

// One figure: what figural generators vary and what answer rules compare.
struct Figure {
    std::string shape = "circle";
    std::string colour = "blue";
    Pattern pattern = Pattern::solid;
    double size = 30;    // radius of the circle the figure fits
    double rotation = 0; // degrees, clockwise
    double x = 60, y = 60;
    Json toJson() const; // {"shape","colour","pat","size","rot","x","y"}
    static Figure fromJson(const Json& j);
    bool operator==(const Figure&) const = default;
};

class Drawing {
public:
    Drawing(double width, double height);

    Drawing& figure(const Figure& f, double lineWidth = 3);
    Drawing& shape(const std::string& kind, double x, double y, double size, double rotation,
                   const std::string& colour, Pattern pattern = Pattern::solid,
                   double lineWidth = 3);
    Drawing& polygon(const std::vector<std::pair<double, double>>& points,
                     const std::string& colour, Pattern pattern = Pattern::solid,
                     double lineWidth = 3);
    Drawing& path(const std::vector<std::pair<double, double>>& points, const std::string& colour,
                  double lineWidth = 3);
    Drawing& rect(double x, double y, double w, double h, const std::string& colour,
                  Pattern pattern = Pattern::solid, double radius = 0, double lineWidth = 2,
                  bool dashed = false);
    Drawing& object(const std::string& name, double x, double y, double size, double rotation = 0);
    // Draws another drawing's elements moved by (dx, dy) and scaled by k.
    Drawing& place(const Drawing& other, double dx, double dy, double k = 1);

    double width() const { return w_; }
    double height() const { return h_; }
    const Json& items() const { return items_; }
    Json json() const;
    // Named "fig/{hash}.svg" by a stable hash of the drawing.
    Picture picture() const;
    // Named prefix + "{hash}" + suffix, e.g. ("fold/", "-stem.svg").
    Picture picture(const std::string& prefix, const std::string& suffix) const;

private:
    double w_, h_;
    Json items_ = Json::array();
};

// A stable 64-bit FNV-1a hash of a text, as 16 lower-case hex digits.
std::string stableHash(const std::string& text);

// The plain picture of one library object: "obj/{name}.svg", 96 × 96.
Picture objectPicture(const std::string& name);

// Pictures for young children (text-free), each a "fig/" picture:
// n copies of an object to count, in rows of at most perRow.
Picture countGroup(const std::string& object, int n, int perRow = 5);
// Several objects side by side (e.g. one of each).
Picture objectRow(const std::vector<std::string>& objects, double objectSize = 44);
// Beads on a string, each a shape kind with a colour name.
Picture beadString(const std::vector<std::pair<std::string, std::string>>& beads);
// A balance scale with objects on each pan; tilt -1 (left pan down), 0 (level), 1 (right down).
Picture balanceScale(const std::vector<std::string>& left, const std::vector<std::string>& right,
                     int tilt);
// An engine pulling cars; each car carries the objects listed for it.
Picture train(const std::vector<std::vector<std::string>>& cars);

} // namespace qv::gen
