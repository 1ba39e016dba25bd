#include "content_model/generators/figure_items.h"

#include "content_model/generators/paper_folding.h"

#include <algorithm>
#include <cmath>

namespace qv::gen::fig {
namespace {

struct FoldKind {
    Line line;
    double keep;
    std::string phrase;
};

V reflect(V v, const Line& l) {
    const V u = l.dir.unit();
    const V d = v - l.point;
    const double along = d.x * u.x + d.y * u.y;
    const V foot = l.point + u * along;
    return foot * 2 - v;
}

V reflectDir(V v, const Line& l) {
    const V u = l.dir.unit();
    const double along = v.x * u.x + v.y * u.y;
    return u * (2 * along) - v;
}

double r3(double v) {
    return std::round(v * 1000) / 1000;
}

Hole tidy(Hole h) {
    h.c = {r3(h.c.x), r3(h.c.y)};
    h.dir = {r3(h.dir.x), r3(h.dir.y)};
    return h;
}

std::vector<Hole> unfoldOnce(const std::vector<Hole>& holes, const Line& l) {
    std::vector<Hole> out = holes;
    for (const auto& h : holes)
        out.push_back(tidy({reflect(h.c, l), h.shape, reflectDir(h.dir, l), h.r}));
    return out;
}

Json holesJson(std::vector<Hole> holes) {
    std::sort(holes.begin(), holes.end(), [](const Hole& a, const Hole& b) {
        return std::tie(a.c.x, a.c.y) < std::tie(b.c.x, b.c.y);
    });
    Json a = Json::array();
    for (const auto& h : holes)
        a.push_back({{"c", {h.c.x, h.c.y}},
                     {"r", h.r},
                     {"shape", nameOf(h.shape)},
                     {"dir", {h.dir.x, h.dir.y}}});
    return a;
}

// Holes closer than this look like one hole, and two sheets whose holes all lie this close
// look the same.
constexpr double kSameSpot = 0.02;

bool sameHole(const Hole& a, const Hole& b) {
    if (a.shape != b.shape || std::hypot(a.c.x - b.c.x, a.c.y - b.c.y) > kSameSpot)
        return false;
    return a.shape != HoleShape::triangle || std::hypot(a.dir.x - b.dir.x, a.dir.y - b.dir.y) < 0.1;
}

// One hole for every spot: holes unfolded onto each other are punched once.
std::vector<Hole> merged(const std::vector<Hole>& holes) {
    std::vector<Hole> out;
    for (const auto& h : holes)
        if (std::none_of(out.begin(), out.end(), [&](const Hole& o) { return sameHole(o, h); }))
            out.push_back(h);
    return out;
}

bool sameSheet(const std::vector<Hole>& a, const std::vector<Hole>& b) {
    if (a.size() != b.size())
        return false;
    std::vector<bool> used(b.size());
    for (const auto& h : a) {
        bool found = false;
        for (std::size_t i = 0; i < b.size() && !found; ++i)
            if (!used[i] && sameHole(h, b[i]))
                used[i] = found = true;
        if (!found)
            return false;
    }
    return true;
}

void drawHoles(Drawing& d, const std::vector<Hole>& holes, double ox, double oy, double s) {
    for (const auto& h : holes) {
        const double x = ox + h.c.x * s, y = oy + h.c.y * s, r = h.r * s;
        if (h.shape == HoleShape::circle)
            d.shape("circle", x, y, r, 0, "white", Pattern::solid, 2);
        else if (h.shape == HoleShape::square)
            d.shape("square", x, y, r / 0.78, 0, "white", Pattern::solid, 2);
        else {
            const V q{-h.dir.y, h.dir.x};
            const V tip = h.c + h.dir * (1.2 * h.r), b1 = h.c - h.dir * (0.8 * h.r) + q * h.r,
                    b2 = h.c - h.dir * (0.8 * h.r) - q * h.r;
            d.polygon({{ox + tip.x * s, oy + tip.y * s},
                       {ox + b1.x * s, oy + b1.y * s},
                       {ox + b2.x * s, oy + b2.y * s}},
                      "white", Pattern::solid, 2);
        }
    }
}

Drawing sheet(const std::vector<V>& region, const std::vector<Hole>& holes, const Line* foldLine) {
    Drawing d(120, 120);
    const double o = 10, s = 100;
    d.rect(o, o, s, s, "#eef1f4", Pattern::solid, 0, 1, true);
    std::vector<std::pair<double, double>> pts;
    for (const auto& v : region)
        pts.push_back({o + v.x * s, o + v.y * s});
    d.polygon(pts, "#bfe3ff", Pattern::solid, 2.5);
    drawHoles(d, holes, o, o, s);
    if (foldLine) {
        // The fold line across the sheet, dashed by short strokes.
        const V u = foldLine->dir.unit();
        for (double t = -1.5; t < 1.5; t += 0.08) {
            const V a = foldLine->point + u * t, b = foldLine->point + u * (t + 0.045);
            auto inside = [](V v) {
                return v.x >= -0.001 && v.x <= 1.001 && v.y >= -0.001 && v.y <= 1.001;
            };
            if (inside(a) && inside(b))
                d.path({{o + a.x * s, o + a.y * s}, {o + b.x * s, o + b.y * s}}, "red", 2.5);
        }
    }
    return d;
}

} // namespace

Generated foldItem(const PackContext& pack, const Words& w, int difficulty, std::uint64_t seed,
                   int maxFolds, bool shapes) {
    Rng rng(seed);
    const int folds = std::min(maxFolds, difficulty <= 2 ? 1 : difficulty <= 4 ? 2 : 3);
    FoldSolution sol;
    std::vector<V> region;
    std::vector<Hole> punched;
    V centre;
    // Every hole lies wholly on the open sheet, apart from the others: one off the paper would
    // not be seen, and overlapping holes make a blot nobody could punch.
    auto spacedOnSheet = [](const std::vector<Hole>& hs) {
        for (std::size_t i = 0; i < hs.size(); ++i) {
            const Hole& h = hs[i];
            if (std::min({h.c.x, h.c.y, 1 - h.c.x, 1 - h.c.y}) < h.r + 0.01)
                return false;
            for (std::size_t j = 0; j < i; ++j)
                if (std::hypot(h.c.x - hs[j].c.x, h.c.y - hs[j].c.y) < h.r + hs[j].r + 0.03)
                    return false;
        }
        return true;
    };
    auto opened = [&sol](std::vector<Hole> hs) {
        for (std::size_t k = sol.folds.size(); k-- > 0;)
            hs = unfoldOnce(hs, sol.folds[k].line);
        return hs;
    };
    // Some fold sequences leave a sheet so narrow that no hole's copies stay apart: then the
    // folds are chosen again.
    for (int attempt = 0; attempt < 20 && punched.empty(); ++attempt) {
        sol = FoldSolution();
        region = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        sol.stages.push_back({{}, region});
        // Folds halve the sheet: left-right, top-bottom, or along a diagonal.
        double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
        bool diagonalUsed = false;
        for (int k = 0; k < folds; ++k) {
            const int choice =
                rng.below(k == folds - 1 && folds >= 2 && !diagonalUsed && difficulty >= 4 ? 3 : 2);
            Fold f;
            if (choice == 0) {
                const double mx = (x0 + x1) / 2;
                const bool leftOver = rng.chance(0.5);
                f.line = {{mx, 0}, {0, 1}};
                f.keep = leftOver ? -1 : 1; // -1 keeps the right side
                f.phrase = leftOver ? "the left side over to the right"
                                    : "the right side over to the left";
                (leftOver ? x0 : x1) = mx;
            } else if (choice == 1) {
                const double my = (y0 + y1) / 2;
                const bool topDown = rng.chance(0.5);
                f.line = {{0, my}, {1, 0}};
                f.keep = topDown ? 1 : -1; // 1 keeps the bottom
                f.phrase = topDown ? "the top down onto the bottom" : "the bottom up onto the top";
                (topDown ? y0 : y1) = my;
            } else {
                f.line = {{x0, y0}, {x1 - x0, y1 - y0}};
                f.keep = 1;
                f.phrase = "the top corner down over the slanted line";
                diagonalUsed = true;
            }
            region = clip(region, f.line, f.keep);
            sol.folds.push_back(f);
            sol.stages.push_back({{}, region});
        }
        // Punch holes inside the folded sheet, away from its edges and from each other, such that
        // their copies on the opened sheet stay apart too (a slanted fold can bring copies close).
        const int nHoles = difficulty >= 3 && rng.chance(0.5) ? 2 : 1;
        punched.clear();
        centre = centroid(region);
        for (int guard = 0; int(punched.size()) < nHoles && guard < 200; ++guard) {
            Hole h;
            h.r = 0.055;
            const double t = rng.unit(), u = rng.unit();
            const V corner = region[rng.below(region.size())];
            h.c = centre + (corner - centre) * (0.25 + 0.5 * t) + V{(u - 0.5) * 0.08, 0};
            h.c = {r3(h.c.x), r3(h.c.y)};
            h.shape = shapes ? static_cast<HoleShape>(rng.below(3)) : HoleShape::circle;
            h.dir = rng.chance(0.5) ? V{0, -1} : V{1, 0};
            bool ok = clip(region, Line{h.c, {0, 1}}, 1).size() > 2;
            // Stay clear of every fold line and of the other holes.
            for (const auto& f : sol.folds) {
                const V un = f.line.dir.unit();
                const V dv = h.c - f.line.point;
                ok = ok && std::abs(un.x * dv.y - un.y * dv.x) > 0.12;
            }
            for (const auto& o : punched)
                ok = ok && std::hypot(o.c.x - h.c.x, o.c.y - h.c.y) > 0.18;
            ok = ok && h.c.x > 0.1 && h.c.x < 0.9 && h.c.y > 0.1 && h.c.y < 0.9;
            if (!ok)
                continue;
            std::vector<Hole> with = punched;
            with.push_back(tidy(h));
            if (spacedOnSheet(opened(with)))
                punched = std::move(with);
        }
    }
    if (punched.empty())
        punched.push_back(tidy({centre, HoleShape::circle, {0, -1}, 0.055}));
    // Stage holes from the last back to the flat sheet.
    sol.stages.back().holes = punched;
    for (int k = folds - 1; k >= 0; --k)
        sol.stages[k].holes = unfoldOnce(sol.stages[k + 1].holes, sol.folds[k].line);
    const auto answer = sol.stages[0].holes;
    // Wrong answers: not unfolded, unfolded across the wrong line, one hole missing, turned.
    std::vector<std::vector<Hole>> choices{answer};
    // A wrong answer must look different from every other choice, not just differ in numbers.
    auto add = [&](const std::vector<Hole>& raw) {
        const std::vector<Hole> hs = merged(raw);
        if (hs.empty() || !spacedOnSheet(hs))
            return;
        for (const auto& c : choices)
            if (sameSheet(c, hs))
                return;
        choices.push_back(hs);
    };
    add(punched);
    const Line vertical{{0.5, 0}, {0, 1}}, horizontal{{0, 0.5}, {1, 0}}, diag{{0, 0}, {1, 1}};
    for (const Line& l : {vertical, horizontal, diag}) {
        std::vector<Hole> hs = punched;
        for (int k = 0; k < folds; ++k)
            hs = unfoldOnce(hs, k == 0 ? l : sol.folds[folds - 1 - k].line);
        add(hs);
    }
    {
        auto hs = answer;
        hs.pop_back();
        add(hs);
    }
    for (int guard = 0; choices.size() < std::size_t(pack.choices) && guard < 50; ++guard) {
        auto hs = answer;
        Hole& h = hs[rng.below(hs.size())];
        h = tidy({{1 - h.c.y, h.c.x}, h.shape, {-h.dir.y, h.dir.x}, h.r});
        add(hs);
        auto more = answer;
        more.push_back(tidy({{r3(0.2 + 0.6 * rng.unit()), r3(0.2 + 0.6 * rng.unit())},
                             punched[0].shape,
                             punched[0].dir,
                             0.055}));
        add(more);
    }
    choices.resize(std::min<std::size_t>(choices.size(), pack.choices));
    ItemParts p;
    p.key = w.key;
    p.difficulty = difficulty;
    p.stem = w.stem;
    for (int k = 0; k < folds; ++k) {
        Picture step = sheet(sol.stages[k].region, {}, &sol.folds[k].line)
                           .picture("fold/", "-step" + std::to_string(k + 1) + ".svg");
        p.stemAssets.push_back(step.name);
        p.pictures.push_back(step);
    }
    Picture punchedPic = sheet(region, punched, nullptr)
                             .picture("fold/", "-step" + std::to_string(folds + 1) + ".svg");
    p.stemAssets.push_back(punchedPic.name);
    p.pictures.push_back(punchedPic);
    for (const auto& hs : choices) {
        Picture pic = sheet(sol.stages[0].region, hs, nullptr).picture();
        p.choiceImages.push_back(pic.name);
        p.choiceValues.push_back(holesJson(hs));
        p.pictures.push_back(pic);
    }
    const std::string layers = folds == 1   ? "two layers"
                               : folds == 2 ? "four layers"
                                            : "eight layers";
    p.because = std::string(punched.size() == 1 ? "The hole goes" : "Each hole goes") +
                " through " + layers +
                " of paper. Each fold makes a mirror copy, so the open paper has " +
                std::to_string(answer.size()) + (answer.size() == 1 ? " hole." : " holes.");
    Json fj = Json::array();
    for (const auto& f : sol.folds)
        fj.push_back({{"point", {f.line.point.x, f.line.point.y}},
                      {"dir", {f.line.dir.x, f.line.dir.y}},
                      {"keep", f.keep}});
    p.rule = Json{{"kind", "fold"}, {"folds", fj}, {"punched", holesJson(punched)}};
    p.skills = {"spatial"};
    Generated g = assemble(pack, std::move(p), rng);
    g.item.extra["solution"] = sol.toJson();
    return g;
}

} // namespace qv::gen::fig
