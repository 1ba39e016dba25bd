#include "content_model/generators/figure_items.h"

#include "content_model/generators/difficulty_model.h"
#include "content_model/generators/paper_folding.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace qv::gen::fig {
namespace {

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

// Signed distance of a point from the edges of a convex polygon: positive inside, and outside
// never more negative than the true distance.
double depthIn(const std::vector<V>& poly, V p) {
    double a = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const V s = poly[i], t = poly[(i + 1) % poly.size()];
        a += s.x * t.y - s.y * t.x;
    }
    const double turn = a > 0 ? 1 : -1;
    double best = 1e9;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const V s = poly[i], t = poly[(i + 1) % poly.size()];
        const V e = t - s;
        const double len = std::hypot(e.x, e.y);
        if (len < 1e-12)
            continue;
        best = std::min(best, turn * (e.x * (p.y - s.y) - e.y * (p.x - s.x)) / len);
    }
    return best;
}

double area(const std::vector<V>& poly) {
    double a = 0;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const V s = poly[i], t = poly[(i + 1) % poly.size()];
        a += s.x * t.y - s.y * t.x;
    }
    return std::abs(a) / 2;
}

// The rim of a hole as drawn, with its centre, finely enough that a hole reaching onto a piece
// of paper shows a rim point on it.
std::vector<V> rimOf(const Hole& h) {
    std::vector<V> pts{h.c};
    auto along = [&pts](const std::vector<V>& corners) {
        for (std::size_t i = 0; i < corners.size(); ++i)
            for (int k = 0; k < 16; ++k)
                pts.push_back(corners[i] +
                              (corners[(i + 1) % corners.size()] - corners[i]) * (k / 16.0));
    };
    if (h.shape == HoleShape::circle) {
        for (int k = 0; k < 48; ++k)
            pts.push_back(h.c + V{std::cos(k * M_PI / 24), std::sin(k * M_PI / 24)} * h.r);
    } else if (h.shape == HoleShape::square) {
        along({h.c + V{-h.r, -h.r}, h.c + V{h.r, -h.r}, h.c + V{h.r, h.r}, h.c + V{-h.r, h.r}});
    } else {
        const V q{-h.dir.y, h.dir.x};
        along({h.c + h.dir * (1.2 * h.r), h.c - h.dir * (0.8 * h.r) + q * h.r,
               h.c - h.dir * (0.8 * h.r) - q * h.r});
    }
    return pts;
}

// Where a hole lies against a piece of paper: wholly on it, wholly off it, or across its edge
// (a notch nobody could draw as a hole).
enum class Lies { on, off, across };

Lies liesOn(const Hole& h, const std::vector<V>& region) {
    constexpr double kMargin = 0.015;
    bool allIn = true, allOut = true;
    for (V p : rimOf(h)) {
        const double d = depthIn(region, p);
        allIn = allIn && d >= kMargin;
        allOut = allOut && d <= -kMargin;
    }
    return allIn ? Lies::on : allOut ? Lies::off : Lies::across;
}

double distanceTo(const Line& l, V p) {
    const V u = l.dir.unit(), d = p - l.point;
    return std::abs(u.x * d.y - u.y * d.x);
}

// Opens one fold: a hole stays where paper lay under it before the fold, and gets a mirror copy
// only where the folded-over part of the sheet lay. Empty when a hole sits across an edge of
// either.
std::optional<std::vector<Hole>> openFold(const std::vector<Hole>& holes, const Fold& f,
                                          const std::vector<V>& before) {
    std::vector<Hole> out;
    for (const auto& h : holes) {
        if (distanceTo(f.line, h.c) < 1.35 * h.r + 0.02)
            return std::nullopt;
        const Hole copy = tidy({reflect(h.c, f.line), h.shape, reflectDir(h.dir, f.line), h.r});
        for (const Hole& c : {h, copy}) {
            const Lies l = liesOn(c, before);
            if (l == Lies::across)
                return std::nullopt;
            if (l == Lies::on)
                out.push_back(c);
        }
    }
    return out;
}

// A fold moves a part of the sheet over the rest; it is made only when the part lands wholly on
// paper, so the folded sheet's outline is the part that stays.
bool landsOnPaper(const std::vector<V>& region, const Fold& f) {
    const auto moved = clip(region, f.line, -f.keep);
    const auto kept = clip(region, f.line, f.keep);
    if (moved.size() < 3 || kept.size() < 3)
        return false;
    for (V p : moved)
        if (depthIn(kept, reflect(p, f.line)) < -1e-6)
            return false;
    return true;
}

std::string sideWords(V d, bool corner) {
    const double len = std::hypot(d.x, d.y);
    const bool vertical = std::abs(d.y) > 0.38 * len, horizontal = std::abs(d.x) > 0.38 * len;
    std::string s;
    if (vertical)
        s += d.y < 0 ? "top" : "bottom";
    if (horizontal)
        s += std::string(s.empty() ? "" : " ") + (d.x < 0 ? "left" : "right");
    return s + (corner || (vertical && horizontal) ? " corner" : " part");
}

enum class FoldType { half, slanted, corner };

struct FoldChoice {
    Fold fold;
    FoldType kind;
};

// The folds a child could make on the sheet as it lies: in half across or along, along a
// slanted line at 45 degrees through the middle, or a corner folded in; each one only when
// the moved part lands on paper.
std::vector<FoldChoice> foldsFor(const std::vector<V>& region, Rng& rng) {
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (V p : region) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    const V mid{(x0 + x1) / 2, (y0 + y1) / 2};
    const V c = centroid(region);
    std::vector<FoldChoice> out;
    auto offer = [&](Line l, FoldType kind) {
        for (double keep : {1.0, -1.0}) {
            Fold f{l, keep, ""};
            if (!landsOnPaper(region, f))
                continue;
            const auto moved = clip(region, l, -keep);
            if (area(moved) < 0.06 * area(region))
                continue;
            const V towards = centroid(moved) - c;
            if (kind == FoldType::half && l.dir.x == 0)
                f.phrase = towards.x < 0 ? "the left side over to the right"
                                         : "the right side over to the left";
            else if (kind == FoldType::half)
                f.phrase =
                    towards.y < 0 ? "the top down onto the bottom" : "the bottom up onto the top";
            else
                f.phrase = "the " + sideWords(towards, kind == FoldType::corner) +
                           " over the slanted line";
            out.push_back({f, kind});
        }
    };
    offer({mid, {0, 1}}, FoldType::half);
    offer({mid, {1, 0}}, FoldType::half);
    offer({mid, {1, 1}}, FoldType::slanted);
    offer({mid, {1, -1}}, FoldType::slanted);
    // A corner of the sheet folded in: the line cuts off a small right triangle at a square
    // corner, as far along both edges.
    for (std::size_t i = 0; i < region.size(); ++i) {
        const V p = region[i], a = region[(i + region.size() - 1) % region.size()],
                b = region[(i + 1) % region.size()];
        const V ea = a - p, eb = b - p;
        const double la = std::hypot(ea.x, ea.y), lb = std::hypot(eb.x, eb.y);
        if (la < 1e-9 || lb < 1e-9 || std::abs(ea.x * eb.x + ea.y * eb.y) > 1e-6 * la * lb)
            continue;
        const double t = std::min(la, lb) * (0.4 + 0.15 * rng.unit());
        const V s = p + ea.unit() * t, e = p + eb.unit() * t;
        const Line l{s, e - s};
        // keep the side away from the corner
        const V u = l.dir.unit(), d = p - l.point;
        const double cornerSide = u.x * d.y - u.y * d.x > 0 ? 1 : -1;
        const std::size_t before = out.size();
        offer(l, FoldType::corner);
        std::erase_if(out, [&](const FoldChoice& fc) {
            return &fc - out.data() >= std::ptrdiff_t(before) && fc.fold.keep == cornerSide;
        });
    }
    return out;
}

// 0 for the youngest levels to 3 for the oldest.
int bandOf(const PackContext& pack) {
    return std::min(3, int(levelOf(pack) * 4));
}

// How many folds, which kinds and how many holes, by level and difficulty: older children fold
// more often, along slanted lines and with corners folded in, and punch more holes.
struct FoldPlan {
    int folds = 1;
    bool slanted = false, corners = false, special = false; // special: one fold must be odd
    int holes = 1;
    int fewestHoles = 1; // holes the plan may fall back to when they do not fit
    bool uneven = false; // the holes pass through different numbers of layers
};

FoldPlan planFor(int band, int difficulty, int maxFolds) {
    static const int kFolds[4][5] = {
        {1, 1, 2, 2, 2}, {1, 2, 2, 3, 3}, {2, 2, 3, 3, 3}, {2, 3, 3, 3, 3}};
    static const int kHoles[4][5] = {
        {1, 1, 1, 2, 2}, {1, 1, 2, 2, 3}, {1, 2, 2, 3, 3}, {1, 2, 3, 3, 3}};
    FoldPlan p;
    p.folds = std::min(maxFolds, kFolds[band][difficulty - 1]);
    p.holes = kHoles[band][difficulty - 1];
    p.slanted = difficulty >= 4 - std::min(band, 2);
    p.corners = band >= 1 && difficulty >= 5 - std::min(band, 2);
    p.special = difficulty == 5 || (band >= 2 && difficulty >= 4);
    return p;
}

// The paper folding section from grade 3 folds and punches as its difficulty row asks: each
// family's easiest items at the middle of the family before, slanted folds from the middle of
// the family and corners folded in above it, and at the top of grades 6-8 holes that pass
// through different numbers of layers.
FoldPlan planForRow(const difficulty::Bounds& row, Rng& rng) {
    FoldPlan p;
    const bool middle = row.family == difficulty::Family::middle;
    const int fewestFolds = row.minFolds > 0 ? row.minFolds : row.minSteps,
              mostFolds = row.minFolds > 0 ? row.maxFolds : row.maxSteps;
    p.folds = fewestFolds + int(rng.below(mostFolds - fewestFolds + 1));
    const int most = std::max(row.minParts, row.maxParts);
    p.holes = row.minParts + int(rng.below(most - row.minParts + 1));
    p.fewestHoles = row.minParts;
    // Spatial visualization of grades 7-8 starts past the top of grades 5-6, where slanted and
    // corner folds already come.
    const bool pastFiveSix = row.section == "spatial_visualization";
    p.slanted = pastFiveSix || row.difficulty >= (middle ? 2 : 3);
    p.corners = pastFiveSix || row.difficulty >= (middle ? 3 : 4);
    p.special = row.minSlantedFolds > 0;
    p.uneven = row.unevenLayers;
    return p;
}

void drawHolesInto(Drawing& d, const std::vector<Hole>& holes) {
    drawHoles(d, holes, 10, 10, 100);
}

Drawing sheet(const std::vector<V>& region, const std::vector<Hole>& holes, const Line* foldLine) {
    Drawing d(120, 120);
    const double o = 10, s = 100;
    d.rect(o, o, s, s, "#eef1f4", Pattern::solid, 0, 1, true);
    std::vector<std::pair<double, double>> pts;
    for (const auto& v : region)
        pts.push_back({o + v.x * s, o + v.y * s});
    d.polygon(pts, "#bfe3ff", Pattern::solid, 2.5);
    drawHolesInto(d, holes);
    if (foldLine) {
        // The fold line across the sheet as it lies, dashed by short strokes.
        const V u = foldLine->dir.unit();
        for (double t = -1.5; t < 1.5; t += 0.08) {
            const V a = foldLine->point + u * t, b = foldLine->point + u * (t + 0.045);
            if (depthIn(region, a) > -0.002 && depthIn(region, b) > -0.002)
                d.path({{o + a.x * s, o + a.y * s}, {o + b.x * s, o + b.y * s}}, "red", 2.5);
        }
    }
    return d;
}

} // namespace

Generated foldItem(const PackContext& pack, const Words& w, int difficulty, std::uint64_t seed,
                   int maxFolds, bool shapes) {
    Rng rng(seed);
    const int band = bandOf(pack);
    // Paper folding from grade 3 and spatial visualization for grades 7-8 fold as their rows
    // ask.
    const auto family = difficulty::familyOf(pack);
    const bool byRow = (w.key == "paper_folding" && family != difficulty::Family::primary) ||
                       (w.key == "spatial_visualization" && family == difficulty::Family::middle);
    const difficulty::Bounds* row =
        byRow ? difficulty::boundsFor(w.key, pack, difficulty) : nullptr;
    const FoldPlan plan = row ? planForRow(*row, rng) : planFor(band, difficulty, maxFolds);
    const bool mixedShapes = shapes || (band >= 2 && difficulty >= 4);
    FoldSolution sol;
    std::vector<Hole> punched;
    int odd = 0; // slanted and corner folds made
    // Every hole lies wholly on the open sheet, apart from the others: one off the paper would
    // not be seen, and overlapping holes make a blot nobody could punch.
    auto spacedOnSheet = [](const std::vector<Hole>& hs) {
        for (std::size_t i = 0; i < hs.size(); ++i) {
            const Hole& h = hs[i];
            if (std::min({h.c.x, h.c.y, 1 - h.c.x, 1 - h.c.y}) < h.r * 1.3 + 0.01)
                return false;
            for (std::size_t j = 0; j < i; ++j)
                if (std::hypot(h.c.x - hs[j].c.x, h.c.y - hs[j].c.y) < h.r + hs[j].r + 0.03)
                    return false;
        }
        return true;
    };
    // Opens the sheet fold by fold, the last first, filling in every stage's holes; false when a
    // hole lies across a fold or an edge of the paper at some stage.
    auto openAll = [&sol](const std::vector<Hole>& hs) {
        sol.stages.back().holes = hs;
        for (std::size_t k = sol.folds.size(); k-- > 0;) {
            auto open = openFold(sol.stages[k + 1].holes, sol.folds[k], sol.stages[k].region);
            if (!open)
                return false;
            sol.stages[k].holes = *open;
        }
        return true;
    };
    // How many copies of a hole punched through the folded sheet the opened sheet shows: one
    // for every layer it passes through.
    auto copiesOf = [&sol](const Hole& h) {
        std::vector<Hole> hs{h};
        for (std::size_t k = sol.folds.size(); k-- > 0 && !hs.empty();)
            hs = openFold(hs, sol.folds[k], sol.stages[k].region).value_or(std::vector<Hole>());
        return hs.size();
    };
    int wantHoles = plan.holes;
    for (int attempt = 0; attempt < (row ? 200 : 60) && punched.empty(); ++attempt) {
        if (attempt == 40 && wantHoles > plan.fewestHoles)
            --wantHoles;
        sol = FoldSolution();
        std::vector<V> region{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        sol.stages.push_back({{}, region});
        odd = 0;
        for (int k = 0; k < plan.folds; ++k) {
            auto options = foldsFor(region, rng);
            std::erase_if(options, [&](const FoldChoice& fc) {
                return (fc.kind == FoldType::slanted && !plan.slanted) ||
                       (fc.kind == FoldType::corner && !plan.corners);
            });
            // The last fold of a hard item is an odd one when none was made yet.
            const bool needOdd = plan.special && odd == 0 && k == plan.folds - 1;
            if (needOdd)
                std::erase_if(options,
                              [](const FoldChoice& fc) { return fc.kind == FoldType::half; });
            if (options.empty())
                break;
            // Odd folds are offered as often as straight ones where allowed.
            std::vector<std::size_t> straight, other;
            for (std::size_t i = 0; i < options.size(); ++i)
                (options[i].kind == FoldType::half ? straight : other).push_back(i);
            const auto& pool =
                other.empty() || (!straight.empty() && rng.chance(0.5)) ? straight : other;
            const FoldChoice& fc = options[pool[rng.below(pool.size())]];
            odd += fc.kind != FoldType::half;
            region = clip(region, fc.fold.line, fc.fold.keep);
            sol.folds.push_back(fc.fold);
            sol.stages.push_back({{}, region});
        }
        if (int(sol.folds.size()) != plan.folds || (plan.special && odd == 0))
            continue;
        // Punch holes wholly on the folded sheet and apart from each other, such that every
        // copy on the opened sheet lies wholly on paper, clear of the folds and of the others.
        double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
        for (V p : region) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        std::vector<Hole> chosen;
        for (int guard = 0; int(chosen.size()) < wantHoles && guard < 300; ++guard) {
            Hole h;
            h.r = 0.055;
            h.c = {r3(x0 + (x1 - x0) * rng.unit()), r3(y0 + (y1 - y0) * rng.unit())};
            h.shape = mixedShapes ? static_cast<HoleShape>(rng.below(3)) : HoleShape::circle;
            static const V kDirs[] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
            h.dir = kDirs[rng.below(4)];
            if (liesOn(h, region) != Lies::on)
                continue;
            bool apart = true;
            for (const auto& o : chosen)
                apart = apart && std::hypot(o.c.x - h.c.x, o.c.y - h.c.y) > 0.16;
            // Two holes of one item differ in shape or place, never only in where a triangle
            // points.
            if (!apart)
                continue;
            // The last hole of an uneven plan passes through another number of layers than
            // the holes before it, if they all pass through as many.
            if (plan.uneven && int(chosen.size()) == wantHoles - 1 && !chosen.empty()) {
                bool allAlike = true;
                for (const auto& o : chosen)
                    allAlike = allAlike && copiesOf(o) == copiesOf(chosen[0]);
                if (allAlike && copiesOf(tidy(h)) == copiesOf(chosen[0]))
                    continue;
            }
            std::vector<Hole> with = chosen;
            with.push_back(tidy(h));
            if (openAll(with) && spacedOnSheet(sol.stages[0].holes))
                chosen = std::move(with);
        }
        if (int(chosen.size()) == wantHoles && openAll(chosen))
            punched = chosen;
    }
    if (punched.empty()) {
        // Never reached with the plans above; one fold in half and a hole in the middle of the
        // kept half is always sound.
        sol = FoldSolution();
        std::vector<V> region{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        sol.stages.push_back({{}, region});
        Fold f{{{0.5, 0}, {0, 1}}, -1, "the left side over to the right"};
        region = clip(region, f.line, f.keep);
        sol.folds.push_back(f);
        sol.stages.push_back({{}, region});
        punched = {tidy({{0.75, 0.5}, HoleShape::circle, {0, -1}, 0.055})};
        openAll(punched);
    }
    const int folds = int(sol.folds.size());
    const std::vector<V> region = sol.stages.back().region;
    const auto answer = sol.stages[0].holes;
    // Wrong answers, each a slip a child could make: copying every hole across every fold even
    // where no paper was folded over it, stopping an unfold early, copying across the wrong
    // line, forgetting a hole, a copy that is not turned over like a mirror image.
    std::vector<std::vector<Hole>> choices{answer};
    std::vector<std::string> slips{""};
    auto add = [&](const std::vector<Hole>& raw, const std::string& slip) {
        const std::vector<Hole> hs = merged(raw);
        if (hs.empty() || !spacedOnSheet(hs))
            return;
        for (const auto& c : choices)
            if (sameSheet(c, hs))
                return;
        choices.push_back(hs);
        slips.push_back(slip);
    };
    {
        std::vector<Hole> hs = punched;
        for (int k = folds - 1; k >= 0; --k)
            hs = unfoldOnce(hs, sol.folds[k].line);
        add(hs, "everywhere");
    }
    if (folds >= 2)
        add(sol.stages[1].holes, "early");
    {
        // Copies slid across the fold instead of turned over: triangles keep their direction.
        std::vector<Hole> hs = answer;
        bool changed = false;
        for (auto& h : hs)
            for (const auto& p : punched)
                if (h.shape == HoleShape::triangle && p.shape == h.shape &&
                    std::hypot(h.dir.x - p.dir.x, h.dir.y - p.dir.y) > 0.1) {
                    h.dir = p.dir;
                    changed = true;
                }
        if (changed)
            add(hs, "");
    }
    {
        auto hs = answer;
        hs.pop_back();
        add(hs, "");
    }
    const Line vertical{{0.5, 0}, {0, 1}}, horizontal{{0, 0.5}, {1, 0}}, diag{{0, 0}, {1, 1}};
    for (const Line& l : {vertical, horizontal, diag}) {
        std::vector<Hole> hs = folds >= 2 ? sol.stages[1].holes : punched;
        add(unfoldOnce(hs, l), "");
    }
    add(punched, "");
    for (int guard = 0; choices.size() < std::size_t(pack.choices) && guard < 50; ++guard) {
        auto hs = answer;
        Hole& h = hs[rng.below(hs.size())];
        h = tidy({{1 - h.c.y, h.c.x}, h.shape, {-h.dir.y, h.dir.x}, h.r});
        add(hs, "");
        auto more = answer;
        more.push_back(tidy({{r3(0.2 + 0.6 * rng.unit()), r3(0.2 + 0.6 * rng.unit())},
                             punched[0].shape,
                             punched[0].dir,
                             0.055}));
        add(more, "");
    }
    choices.resize(std::min<std::size_t>(choices.size(), pack.choices));
    slips.resize(choices.size());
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
    auto holesWord = [](std::size_t n) {
        return std::to_string(n) + (n == 1 ? " hole" : " holes");
    };
    const bool uneven = std::any_of(sol.stages.begin(), sol.stages.end() - 1, [&](const auto& st) {
        return &st - sol.stages.data() < folds &&
               st.holes.size() < 2 * sol.stages[&st - sol.stages.data() + 1].holes.size();
    });
    p.because = "Open the folds one at a time, the last fold first. Each opening copies the holes "
                "like a mirror image across the fold line, but only where folded paper lay over "
                "them.";
    const auto slip = std::find(slips.begin(), slips.end(), "everywhere");
    if (slip != slips.end())
        p.because += " A hole with no paper folded over it gets no copy, so the open paper has " +
                     holesWord(answer.size()) + ", not " +
                     holesWord(choices[slip - slips.begin()].size()) + ".";
    else if (std::find(slips.begin(), slips.end(), "early") != slips.end())
        p.because += " Open every fold, not just the last: the open paper has " +
                     holesWord(answer.size()) + ".";
    else
        p.because +=
            std::string(uneven ? " Not every hole had paper folded over it, so the" : " The") +
            " open paper has " + holesWord(answer.size()) + ".";
    if (std::any_of(punched.begin(), punched.end(),
                    [](const Hole& h) { return h.shape == HoleShape::triangle; }))
        p.because += " A mirror copy of a triangle points the other way across the fold.";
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
