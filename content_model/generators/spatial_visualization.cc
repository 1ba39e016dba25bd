#include "content_model/generators/spatial_visualization.h"

#include "content_model/generators/difficulty_model.h"
#include "content_model/generators/figure_items.h"
#include "content_model/generators/grade_pick.h"

#include <algorithm>
#include <cmath>

namespace qv::gen {
namespace {

// Flipping a figure over a line: the figure, made of a few coloured parts, lies beside a dashed
// line; the choices show it flipped over the line, and near misses: not flipped at all, flipped
// the other way, turned instead of flipped, or flipped with one part left as it was.

using Pts = std::vector<std::pair<double, double>>;

struct Part {
    Pts pts;
    std::string colour;
};
using Fig = std::vector<Part>;

// Outlines on a grid of 10, none of them the same when mirrored.
const std::vector<Pts> kBodies{
    {{0, 0}, {20, 0}, {20, 40}, {50, 40}, {50, 60}, {0, 60}}, // an L
    {{0, 0}, {50, 0}, {50, 30}, {20, 30}, {20, 60}, {0, 60}}, // a P-like hook
    {{0, 10}, {40, 0}, {60, 30}, {30, 60}, {0, 50}},          // a leaning five-sided
    {{0, 0}, {60, 0}, {40, 30}, {60, 60}, {0, 60}},           // a notch on one side
    {{0, 0}, {30, 0}, {60, 20}, {60, 60}, {0, 40}},           // a slanted slab
    {{0, 20}, {20, 0}, {60, 0}, {60, 20}, {30, 60}, {0, 60}}, // a chipped boot
};

Pts circlePts(double cx, double cy, double r) {
    Pts pts;
    for (int k = 0; k < 16; ++k)
        pts.push_back({cx + r * std::cos(k * M_PI / 8), cy + r * std::sin(k * M_PI / 8)});
    return pts;
}

// Reflection over the line through q along d.
std::pair<double, double> reflect(std::pair<double, double> p, std::pair<double, double> q,
                                  std::pair<double, double> d) {
    const double len = std::hypot(d.first, d.second);
    const double ux = d.first / len, uy = d.second / len;
    const double px = p.first - q.first, py = p.second - q.second;
    const double t = px * ux + py * uy;
    return {q.first + 2 * t * ux - px, q.second + 2 * t * uy - py};
}

Fig mapped(const Fig& f, auto how) {
    Fig out = f;
    for (auto& part : out)
        for (auto& p : part.pts)
            p = how(p);
    return out;
}

// The figure moved so its box starts at (0, 0), its corners in a fixed order: two figures that
// look the same give the same text.
std::string lookOf(Fig f) {
    double x0 = 1e9, y0 = 1e9;
    for (const auto& part : f)
        for (auto [x, y] : part.pts)
            x0 = std::min(x0, x), y0 = std::min(y0, y);
    std::vector<std::string> parts;
    for (auto& part : f) {
        std::vector<std::string> pts;
        for (auto [x, y] : part.pts)
            pts.push_back(std::to_string(std::lround(x - x0)) + "," +
                          std::to_string(std::lround(y - y0)));
        std::sort(pts.begin(), pts.end());
        std::string s = part.colour + ":";
        for (const auto& p : pts)
            s += p + ";";
        parts.push_back(s);
    }
    std::sort(parts.begin(), parts.end());
    std::string s;
    for (const auto& p : parts)
        s += p + "|";
    return s;
}

// The figure drawn centred in a box of side `box`, about (cx, cy).
void drawFigure(Drawing& d, const Fig& f, double cx, double cy) {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const auto& part : f)
        for (auto [x, y] : part.pts)
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    const double dx = cx - (x0 + x1) / 2, dy = cy - (y0 + y1) / 2;
    for (const auto& part : f) {
        Pts pts;
        for (auto [x, y] : part.pts)
            pts.push_back({x + dx, y + dy});
        d.polygon(pts, part.colour, Pattern::solid, 2);
    }
}

Json figureJson(const Fig& f) {
    Json a = Json::array();
    for (const auto& part : f) {
        Json pts = Json::array();
        for (auto [x, y] : part.pts)
            pts.push_back({std::round(x * 100) / 100, std::round(y * 100) / 100});
        a.push_back(Json{{"pts", pts}, {"colour", part.colour}});
    }
    return a;
}

Generated flipItem(const PackContext& pack, int difficulty, std::uint64_t seed,
                   const std::string& key) {
    Rng rng(seed);
    const double level = fig::levelOf(pack);
    const bool upper = level >= 0.6;
    // More parts and slanted lines as the items grow harder.
    const int nParts = difficulty <= 1 ? 2 : difficulty <= 3 ? 3 : upper && difficulty >= 5 ? 4 : 3;
    const int lineKind = difficulty <= 2            ? 0
                         : difficulty <= 3          ? int(rng.below(2))
                         : upper && difficulty >= 4 ? 2
                                                    : int(rng.below(2)); // 0 | , 1 —, 2 /
    Fig fig;
    fig.push_back({kBodies[rng.below(kBodies.size())], "blue"});
    // A yellow flag on one corner of the body, a black dot and a white square inside or beside.
    {
        const auto& b = fig[0].pts;
        const auto [ax, ay] = b[rng.below(b.size())];
        const double s = 18;
        const double sx = ax > 30 ? 1 : -1, sy = ay > 30 ? 1 : -1;
        fig.push_back({{{ax, ay}, {ax + sx * s, ay}, {ax, ay + sy * s * 1.4}}, "yellow"});
    }
    // The dot and the square stand apart, each on its own place of a grid of 20.
    const auto places = rng.sample(9, 2);
    if (nParts >= 3) {
        const double cx = 10 + 20 * (places[0] % 3), cy = 10 + 20 * (places[0] / 3);
        fig.push_back({circlePts(cx, cy, 6), "black"});
    }
    if (nParts >= 4) {
        const double cx = 10 + 20 * (places[1] % 3), cy = 10 + 20 * (places[1] / 3);
        fig.push_back(
            {{{cx - 6, cy - 6}, {cx + 6, cy - 6}, {cx + 6, cy + 6}, {cx - 6, cy + 6}}, "white"});
    }
    // The line, beside the figure.
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const auto& part : fig)
        for (auto [x, y] : part.pts)
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    std::pair<double, double> q, dir;
    if (lineKind == 0)
        q = {x1 + 14, 0}, dir = {0, 1};
    else if (lineKind == 1)
        q = {0, y1 + 14}, dir = {1, 0};
    else
        q = {x1 + y1 + 20, 0}, dir = {-1, 1};
    const Fig flipped = mapped(fig, [&](auto p) { return reflect(p, q, dir); });
    const auto turn = [&](const Fig& f, int quarter) {
        return mapped(f, [&](auto p) {
            for (int k = 0; k < quarter; ++k)
                p = {-p.second, p.first};
            return p;
        });
    };
    // The other flip: across the line at right angles to this one.
    const Fig otherWay = mapped(fig, [&](auto p) {
        return reflect(p, {0, 0}, {-dir.second, dir.first});
    });
    std::vector<Fig> options{flipped};
    std::vector<std::string> why;
    auto offer = [&](const Fig& f, const std::string& w) {
        options.push_back(f);
        why.push_back(w);
    };
    offer(turn(fig, 2), "Turning the figure upside down is not the same as flipping it.");
    offer(otherWay, "Flipping it the other way, as if over a line across the first one, puts the "
                    "parts on the wrong side.");
    offer(fig, "The figure as it was has not been flipped.");
    // Flipped, but one small part left where it was on the figure.
    {
        Fig f = flipped;
        const std::size_t k = fig.size() - 1;
        f[k] = fig[k];
        const auto moved = mapped(Fig{fig[k]}, [&](auto p) { return reflect(p, q, dir); });
        // Place the unflipped part where the flipped one would be, about the same centre.
        double ax = 0, ay = 0, bx = 0, by = 0;
        for (auto [x, y] : fig[k].pts)
            ax += x, ay += y;
        for (auto [x, y] : moved[0].pts)
            bx += x, by += y;
        const double n = fig[k].pts.size();
        for (auto& p : f[k].pts)
            p = {p.first + (bx - ax) / n, p.second + (by - ay) / n};
        offer(f, "One part of it has not been flipped with the rest.");
    }
    offer(turn(fig, 1), "Turning the figure on its side is not flipping it.");
    offer(turn(flipped, 2), "This one is flipped and then turned upside down.");
    std::vector<Fig> shown;
    std::vector<std::string> looks, whyShown;
    for (std::size_t i = 0; i < options.size() && shown.size() < std::size_t(pack.choices); ++i) {
        const std::string look = lookOf(options[i]);
        if (std::find(looks.begin(), looks.end(), look) != looks.end())
            continue;
        looks.push_back(look);
        shown.push_back(options[i]);
        if (i > 0)
            whyShown.push_back(why[i - 1]);
    }
    fig::ItemParts parts;
    parts.key = key;
    parts.battery = Battery::nonverbal;
    parts.difficulty = difficulty;
    parts.stem = "Which picture shows the figure flipped over the dotted line?";
    Drawing stem(lineKind == 1 ? 150 : 220, lineKind == 1 ? 210 : 150);
    {
        // The figure in the top left part, the line beside it.
        const double ox = 30 - x0, oy = 30 - y0;
        for (const auto& part : fig) {
            Pts pts;
            for (auto [x, y] : part.pts)
                pts.push_back({x + ox, y + oy});
            stem.polygon(pts, part.colour, Pattern::solid, 2);
        }
        const double lx = q.first + ox, ly = q.second + oy;
        Pts line;
        if (lineKind == 0)
            line = {{lx, 8}, {lx, stem.height() - 8}};
        else if (lineKind == 1)
            line = {{8, ly}, {stem.width() - 8, ly}};
        else {
            // x + y = c, across the picture.
            const double c = lx + oy;
            line = {{c - (stem.height() - 8), stem.height() - 8}, {c - 8, 8}};
        }
        // A dashed line, drawn as short strokes.
        const double len =
            std::hypot(line[1].first - line[0].first, line[1].second - line[0].second);
        const int n = int(len / 12);
        for (int k = 0; k < n; k += 1) {
            const double t0 = double(k) / n, t1 = (k + 0.55) / n;
            stem.path({{line[0].first + (line[1].first - line[0].first) * t0,
                        line[0].second + (line[1].second - line[0].second) * t0},
                       {line[0].first + (line[1].first - line[0].first) * t1,
                        line[0].second + (line[1].second - line[0].second) * t1}},
                      "red", 2.5);
        }
    }
    Picture sp = stem.picture("fig/", "-stem.svg");
    parts.stemAssets.push_back(sp.name);
    parts.pictures.push_back(sp);
    for (const auto& f : shown) {
        Drawing d(120, 120);
        drawFigure(d, f, 60, 60);
        Picture pic = d.picture();
        parts.choiceImages.push_back(pic.name);
        parts.choiceValues.push_back(figureJson(f));
        parts.pictures.push_back(std::move(pic));
    }
    static const char* lineWords[] = {"up and down", "from side to side", "on a slant"};
    parts.because = std::string("The dotted line runs ") + lineWords[lineKind] +
                    ". Flipping over it is like folding the picture along the line: each part "
                    "lands as far on the other side, in a mirror image." +
                    (whyShown.empty() ? "" : " " + whyShown[0]);
    parts.rule =
        Json{{"kind", "figures"},
             {"op", "flip"},
             {"figure", figureJson(fig)},
             {"line", {{q.first, q.second}, {q.first + dir.first, q.second + dir.second}}}};
    parts.skills = {"spatial"};
    return fig::assemble(pack, std::move(parts), rng);
}

class SpatialVisualizationGenerator : public SectionGenerator {
public:
    std::string key() const override { return "spatial_visualization"; }
    int version() const override { return 10; }
    SectionInfo info(const PackContext& pack) const override {
        return {"Spatial Visualization", Battery::nonverbal,
                "Some questions show paper that is folded and punched: find how it looks when it "
                "is opened. Others show a figure beside a dotted line: find the figure flipped "
                "over the line.",
                "Turning, flipping and unfolding shapes in the mind's eye."};
    }
    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        // Grades 7-8 start where grades 3-5 are at difficulty 3: their flips are made two
        // difficulties up, their folds as their own difficulty row asks, each difficulty from
        // seeds of its own.
        const bool middle = difficulty::familyOf(pack) == difficulty::Family::middle;
        const int made = middle ? std::min(5, difficulty + 2) : difficulty;
        if (middle)
            seed = Rng::mix(seed, "asked" + std::to_string(difficulty));
        // Two questions in five flip a figure; the others fold and punch paper. Both are homed
        // by grade, so packs two or more grades apart never ask the same question.
        Generated g;
        if (Rng(Rng::mix(seed, "form")).below(5) < 2) {
            g = kit::homedItem(
                pack, seed, [&](std::uint64_t s) { return flipItem(pack, made, s, key()); },
                kit::kEveryGrade);
        } else {
            const fig::Words w{key(), "The paper is folded and holes are punched. What does it "
                                      "look like when it is opened?"};
            g = kit::homedItem(
                pack, seed,
                [&](std::uint64_t s) {
                    return fig::foldItem(pack, w, middle ? difficulty : made, s, 3, true);
                },
                kit::kEveryGrade);
            g.item.battery = info(pack).battery;
        }
        g.item.difficulty = difficulty;
        return g;
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makeSpatialVisualizationGenerator() {
    return std::make_unique<SpatialVisualizationGenerator>();
}

} // namespace qv::gen
