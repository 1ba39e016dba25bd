#include "content_model/generators/figure_kit.h"

#include "content_model/generators/objects.h"
#include "content_model/specs.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>

namespace qv::gen::fig {

Json Cell::toJson() const {
    return Json{{"shape", shape}, {"colour", colour}, {"pat", pat},     {"size", size},
                {"rot", rot},     {"count", count},   {"inner", inner}, {"mark", mark}};
}

Cell Cell::fromJson(const Json& j) {
    Cell c;
    c.shape = j.value("shape", c.shape);
    c.colour = j.value("colour", c.colour);
    c.pat = j.value("pat", c.pat);
    c.size = j.value("size", c.size);
    c.rot = j.value("rot", c.rot);
    c.count = j.value("count", c.count);
    c.inner = j.value("inner", c.inner);
    c.mark = j.value("mark", c.mark);
    return c;
}

int symmetryOf(const std::string& shape) {
    if (shape == "circle" || shape == "dot")
        return 1;
    if (shape == "square" || shape == "cross")
        return 90;
    if (shape == "triangle")
        return 120;
    if (shape == "star" || shape == "pentagon")
        return 72;
    if (shape == "hexagon")
        return 60;
    if (shape == "diamond" || shape == "line")
        return 180;
    return 360;
}

Cell normalized(Cell c) {
    // An inner shape turns with its outer one, so the pair repeats only when both do.
    int s = symmetryOf(c.shape);
    if (!c.inner.empty() && c.shape.rfind("obj:", 0) != 0) {
        const int t = symmetryOf(c.inner);
        s = s == 1 ? t : t == 1 ? s : std::min(360, std::lcm(s, t));
    }
    c.rot = ((c.rot % 360) + 360) % 360;
    c.rot = s == 1 ? 0 : c.rot % s;
    // What the drawing never shows must not tell two cells apart: an empty shape has no
    // colour, at most five copies are drawn, and library objects keep their own look.
    c.count = std::clamp(c.count, 1, 5);
    if (c.pat == "empty")
        c.colour = "blue";
    if (c.shape.rfind("obj:", 0) == 0) {
        c.colour = "blue";
        c.pat = "solid";
        c.inner.clear();
    }
    return c;
}

namespace {

std::vector<std::pair<double, double>> copyPlaces(int n) {
    switch (n) {
    case 1:
        return {{0, 0}};
    case 2:
        return {{-0.5, 0}, {0.5, 0}};
    case 3:
        return {{0, -0.45}, {-0.5, 0.42}, {0.5, 0.42}};
    case 4:
        return {{-0.5, -0.5}, {0.5, -0.5}, {-0.5, 0.5}, {0.5, 0.5}};
    default:
        return {{-0.55, -0.55}, {0.55, -0.55}, {0, 0}, {-0.55, 0.55}, {0.55, 0.55}};
    }
}

// The radius of the widest circle that fits inside a shape of radius 1, about its centre.
double roomInside(const std::string& shape) {
    static const std::map<std::string, double> room{
        {"circle", 0.9},   {"square", 0.7},    {"hexagon", 0.8}, {"pentagon", 0.75},
        {"diamond", 0.55}, {"triangle", 0.42}, {"heart", 0.5},   {"star", 0.36}};
    auto it = room.find(shape);
    return it == room.end() ? 0 : it->second;
}

} // namespace

Drawing drawCell(const Cell& c, double box) {
    Drawing d(box, box);
    const double k = box / 120.0;
    const double full = c.size == 1 ? 20 : c.size == 2 ? 30 : 42;
    // Copies stand far enough apart not to overlap when big, and are drawn at one size however
    // many there are (five big ones still fit the box), so a count that changes never seems to
    // change their size.
    const double r = (c.count == 1 ? full : full * 0.52) * k;
    const double spread = std::max(38 * k, (c.count >= 5 ? 2.7 : 2.2) * r);
    for (auto [px, py] : copyPlaces(std::clamp(c.count, 1, 5))) {
        const double x = box / 2 + px * spread * (c.count == 1 ? 0 : 1);
        const double y = box / 2 + py * spread * (c.count == 1 ? 0 : 1);
        if (c.shape.rfind("obj:", 0) == 0) {
            d.object(c.shape.substr(4), x, y, r * 1.8, c.rot);
        } else {
            d.shape(c.shape, x, y, r, c.rot, c.colour, patternByName(c.pat), 2.5 * k);
            if (!c.inner.empty()) {
                // A mark inside a small copy keeps a size that reads, and on a patterned fill
                // sits on a white patch so it is not taken for part of the pattern.
                const double inner = std::max(r * 0.4, std::min(7 * k, r * 0.55));
                const double halo = std::min(inner * 1.4, roomInside(c.shape) * r);
                // Light fills (yellow, green) take a black mark, deep ones a white mark.
                const bool dark = c.pat == "solid" &&
                                  (c.colour == "red" || c.colour == "blue" || c.colour == "purple");
                if ((c.pat == "striped" || c.pat == "dotted") && halo > inner * 1.15)
                    d.shape("circle", x, y, halo, 0, "white", Pattern::solid, 0);
                d.shape(c.inner, x, y, inner, c.rot, dark ? "white" : "black", Pattern::solid,
                        1.5 * k);
            }
        }
    }
    if (c.mark >= 0) {
        static const double places[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0},
                                            {1, 1},   {0, 1},  {-1, 1}, {-1, 0}};
        d.shape("dot", box / 2 + places[c.mark % 8][0] * 48 * k,
                box / 2 + places[c.mark % 8][1] * 48 * k, 7 * k, 0, "black");
    }
    return d;
}

Picture cellPicture(const Cell& c) {
    return drawCell(normalized(c)).picture();
}

std::string sizeWord(int size) {
    return size == 1 ? "small" : size == 2 ? "middle-sized" : "big";
}

std::string shapeWord(const std::string& shape) {
    if (shape.rfind("obj:", 0) == 0)
        return spoken(shape.substr(4));
    return shape;
}

std::string describe(const Cell& c) {
    std::string s = c.count > 1 ? std::to_string(c.count) + " " : "a ";
    if (c.count == 1 && c.size == 1)
        s += "small ";
    if (c.count == 1 && c.size == 3)
        s += "big ";
    if (c.shape.rfind("obj:", 0) != 0) {
        if (c.pat == "striped")
            s += "striped ";
        else if (c.pat == "dotted")
            s += "dotted ";
        else if (c.pat == "empty")
            s += "white ";
        if (c.pat != "empty")
            s += c.colour + " ";
    }
    s += c.count > 1 ? plural(shapeWord(c.shape)) : shapeWord(c.shape);
    if (s.rfind("a ", 0) == 0 && std::string("aeiou").find(s[2]) != std::string::npos)
        s.insert(1, "n");
    return s;
}

const std::vector<std::string>& turnableShapes() {
    static const std::vector<std::string> s{"arrow", "heart", "triangle", "line", "diamond"};
    return s;
}

const std::vector<std::string>& simpleShapes() {
    static const std::vector<std::string> s{"circle", "square", "triangle", "star", "heart"};
    return s;
}

Cell randomCell(Rng& rng, double level, bool patterns) {
    static const std::vector<std::string> shapes{"circle", "square",  "triangle", "star",
                                                 "heart",  "diamond", "hexagon",  "pentagon",
                                                 "cross",  "arrow"};
    // The figure colours that stay apart in black and white and to colour-blind children.
    static const std::vector<std::string> colours{"red", "blue", "green", "yellow", "purple"};
    Cell c;
    const int nShapes = 5 + int(std::round(level * 5));
    c.shape = shapes[rng.below(std::min<std::size_t>(nShapes, shapes.size()))];
    c.colour = colours[rng.below(colours.size())];
    if (patterns) {
        static const std::vector<std::string> pats{"solid", "striped", "dotted", "empty"};
        c.pat = pats[rng.below(pats.size())];
    }
    c.size = 2;
    return c;
}

double levelOf(const PackContext& pack) {
    const auto& levels = levelsOf(pack.test);
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (levels[i] == pack.level)
            return levels.size() > 1 ? double(i) / (levels.size() - 1) : 0;
    return 0;
}

Generated assemble(const PackContext& pack, ItemParts parts, Rng& rng) {
    Generated out;
    Item& item = out.item;
    item.level = pack.level;
    item.battery = parts.battery;
    item.subtest = parts.key;
    item.difficulty = parts.difficulty;
    item.skills = parts.skills;
    item.stem.text = parts.stem;
    const std::size_t n = parts.choiceImages.size();
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = i;
    rng.shuffle(order);
    Json values = Json::array();
    std::string answer;
    for (std::size_t pos = 0; pos < n; ++pos) {
        Choice ch;
        ch.id = std::string(1, char('A' + pos));
        ch.image = parts.choiceImages[order[pos]];
        item.choices.push_back(ch);
        values.push_back(parts.choiceValues[order[pos]]);
        if (order[pos] == 0)
            answer = ch.id;
    }
    item.answer = answer;
    item.explanation.text = parts.because + " That is answer " + answer + ".";
    item.assets = parts.stemAssets;
    if (!parts.layout.is_null())
        item.extra["layout"] = parts.layout;
    parts.rule["values"] = values;
    item.extra["rule"] = parts.rule;
    std::set<std::string> seen;
    for (auto& p : parts.pictures)
        if (seen.insert(p.name).second)
            out.pictures.push_back(std::move(p));
    return out;
}

} // namespace qv::gen::fig
