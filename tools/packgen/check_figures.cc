/*
 * Checks paper folding and punching items by simulating the sheet as layers, each a polygon in the
 * flat unit square's coordinates plus the rigid motion that carries it to where it lies. Each fold
 * clips every layer against the fold line, keeps one side's motion and mirrors the other side's.
 * checkFoldRule replays the folds, punches every hole through each layer under it, maps those
 * holes back onto the opened sheet, requires that exactly the keyed choice shows them, then
 * compares each stage of any worked solution with the simulated stage. measureFold reports the
 * same simulation as counts, checkFiguresAsDrawn re-runs checkAnswerRule with white shapes
 * stripped of colour, and checkEmojiLicence requires the licence text when emoji pictures are
 * present.
 */
#include "tools/packgen/check_figures.h"

#include "tools/packgen/check_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace qv::packgen {
namespace {

// ---- plane geometry of the sheet, kept apart from the generators' own

struct P {
    // Used both as a point and as a direction vector.
    double x = 0, y = 0;
};

P operator+(P a, P b) {
    return {a.x + b.x, a.y + b.y};
}
P operator-(P a, P b) {
    return {a.x - b.x, a.y - b.y};
}
P operator*(P a, double k) {
    return {a.x * k, a.y * k};
}
double dot(P a, P b) {
    return a.x * b.x + a.y * b.y;
}
double cross(P a, P b) {
    return a.x * b.y - a.y * b.x;
}
P unit(P a) {
    return a * (1 / std::hypot(a.x, a.y));
}

using Poly = std::vector<P>;

// A rigid motion of the plane: p goes to L p + t.
struct Motion {
    // The linear part L, row by row, starting as the identity.
    double a = 1, b = 0, c = 0, d = 1;
    P t;
    P operator()(P p) const { return {a * p.x + b * p.y + t.x, c * p.x + d * p.y + t.y}; }
    P turn(P v) const { return {a * v.x + b * v.y, c * v.x + d * v.y}; }
    // Rigid motions are orthogonal: the inverse turns by the transpose.
    P back(P p) const {
        // Undoes the translation, then applies the transpose of L.
        const P q = p - t;
        return {a * q.x + c * q.y, b * q.x + d * q.y};
    }
    P turnBack(P v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
};

// The mirror image across a line, after m.
Motion mirrored(const Motion& m, P q, P dir) {
    // The reflection is 2uuᵀ − I, and its translation is twice the part of q perpendicular to u,
    // so points on the line stay put. With q=(0.5,0) and dir=(0,1), (0.8,0.3) goes to (0.2,0.3).
    // It is then composed after m: L becomes R·L and t becomes R·t + the reflection's translation.
    const P u = unit(dir);
    Motion r;
    r.a = 2 * u.x * u.x - 1;
    r.b = 2 * u.x * u.y;
    r.c = r.b;
    r.d = 2 * u.y * u.y - 1;
    r.t = (q - u * dot(q, u)) * 2;
    Motion out;
    out.a = r.a * m.a + r.b * m.c;
    out.b = r.a * m.b + r.b * m.d;
    out.c = r.c * m.a + r.d * m.c;
    out.d = r.c * m.b + r.d * m.d;
    out.t = r.turn(m.t) + r.t;
    return out;
}

// Signed distance from the line, positive on the side `side` keeps.
double sideOf(P v, P q, P dir, double side) {
    // With q=(0.5,0), dir=(0,1) and side 1, the point (0.8,0.3) gives −0.3, so the right of dir is
    // negative.
    return cross(unit(dir), v - q) * side;
}

// Keeps the part of a polygon on one side of a line, one half-plane at a time. Vertices within
// 1e-9 of the line are kept, and a crossing point is added only when an edge passes strictly from
// one side to the other, so vertices on the line are not doubled.
Poly clipBy(const Poly& poly, P q, P dir, double side) {
    Poly out;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const P r = poly[i], s = poly[(i + 1) % poly.size()];
        const double dr = sideOf(r, q, dir, side), ds = sideOf(s, q, dir, side);
        if (dr >= -1e-9)
            out.push_back(r);
        if ((dr > 1e-9 && ds < -1e-9) || (dr < -1e-9 && ds > 1e-9))
            out.push_back(r + (s - r) * (dr / (dr - ds)));
    }
    return out;
}

// Shoelace formula, taken absolute so winding order does not matter.
double area(const Poly& poly) {
    double a = 0;
    for (std::size_t i = 0; i < poly.size(); ++i)
        a += cross(poly[i], poly[(i + 1) % poly.size()]);
    return std::abs(a) / 2;
}

// Even-odd ray cast toward +x, and a point exactly on an edge may fall either way.
bool inside(const Poly& poly, P p) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const P a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

// Nearest distance to any edge segment; a zero-length edge falls back to its start point, and an
// empty polygon gives 1e9.
double edgeDistance(const Poly& poly, P p) {
    double best = 1e9;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const P a = poly[i], b = poly[(i + 1) % poly.size()], ab = b - a;
        const double len2 = dot(ab, ab);
        const double t = len2 > 0 ? std::clamp(dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
        const P f = a + ab * t;
        best = std::min(best, std::hypot(p.x - f.x, p.y - f.y));
    }
    return best;
}

// ---- holes

struct Hole {
    // dir matters only for triangles, in outline and sameHole.
    P c, dir;
    double r = 0;
    std::string shape;
};

std::vector<Hole> holesOf(const Json& list) {
    std::vector<Hole> out;
    for (const auto& h : list)
        out.push_back({{h.at("c")[0], h.at("c")[1]},
                       {h.at("dir")[0], h.at("dir")[1]},
                       h.at("r").get<double>(),
                       h.at("shape").get<std::string>()});
    return out;
}

// The outline of a hole as drawn on the sheet, finely enough to tell whether it lies on a layer.
Poly outline(const Hole& h) {
    // Squares are drawn axis-aligned whatever dir says. A triangle's tip lies 1.2 r ahead along
    // dir and its base 0.8 r behind, r to each side, and any other shape is a 32-point circle.
    Poly pts;
    auto along = [&pts](const Poly& corners) {
        // Six points are sampled along each side, so a corner poking off a layer is caught.
        for (std::size_t i = 0; i < corners.size(); ++i)
            for (int k = 0; k < 6; ++k)
                pts.push_back(corners[i] +
                              (corners[(i + 1) % corners.size()] - corners[i]) * (k / 6.0));
    };
    if (h.shape == "square") {
        along({h.c + P{-h.r, -h.r}, h.c + P{h.r, -h.r}, h.c + P{h.r, h.r}, h.c + P{-h.r, h.r}});
    } else if (h.shape == "triangle") {
        const P d = unit(h.dir), q{-d.y, d.x};
        along({h.c + d * (1.2 * h.r), h.c - d * (0.8 * h.r) + q * h.r,
               h.c - d * (0.8 * h.r) - q * h.r});
    } else {
        for (int k = 0; k < 32; ++k)
            pts.push_back(h.c + P{std::cos(k * M_PI / 16), std::sin(k * M_PI / 16)} * h.r);
    }
    // The centre is added so it is also tested against the layer.
    pts.push_back(h.c);
    return pts;
}

bool sameHole(const Hole& a, const Hole& b) {
    // Radius is not compared, and centres may be up to 0.004 apart.
    if (a.shape != b.shape || std::hypot(a.c.x - b.c.x, a.c.y - b.c.y) > 0.004)
        return false;
    if (a.shape != "triangle")
        return true;
    const P da = unit(a.dir), db = unit(b.dir);
    return std::hypot(da.x - db.x, da.y - db.y) < 0.02;
}

// Matches one for one and greedily, so two coinciding holes in want need two in got.
bool sameHoles(const std::vector<Hole>& want, const std::vector<Hole>& got) {
    if (want.size() != got.size())
        return false;
    std::vector<bool> used(got.size());
    for (const auto& w : want) {
        bool found = false;
        for (std::size_t i = 0; i < got.size() && !found; ++i)
            if (!used[i] && sameHole(w, got[i]))
                used[i] = found = true;
        if (!found)
            return false;
    }
    return true;
}

// ---- the sheet: pieces of the flat sheet, each lying where the folds have moved it

struct Layer {
    Poly flat; // in the flat sheet's coordinates
    Motion at; // from the flat sheet to where the piece lies now
    Poly lying() const {
        Poly out;
        for (P p : flat)
            out.push_back(at(p));
        return out;
    }
};

// keep is the sign of sideOf for the half that stays: with keep 1 the part left of dir stays and
// the right part is mirrored over.
struct FoldLine {
    P q, dir;
    double keep = 1;
};

// The kept part of each layer keeps its motion and the other part is mirrored. Slivers with fewer
// than 3 points or area under 1e-7 are dropped. Pieces are stored back in flat coordinates, so
// each later fold clips the sheet as it lies now.
std::vector<Layer> folded(const std::vector<Layer>& sheet, const FoldLine& f) {
    std::vector<Layer> out;
    for (const auto& layer : sheet) {
        const Poly now = layer.lying();
        for (double side : {f.keep, -f.keep}) {
            const Poly part = clipBy(now, f.q, f.dir, side);
            if (part.size() < 3 || area(part) < 1e-7)
                continue;
            Layer piece;
            for (P p : part)
                piece.flat.push_back(layer.at.back(p));
            piece.at = side == f.keep ? layer.at : mirrored(layer.at, f.q, f.dir);
            out.push_back(piece);
        }
    }
    return out;
}

// Where the drawn outline and the real sheet disagree by more than a line's width.
bool sameOutline(const Poly& drawn, const std::vector<Layer>& sheet) {
    std::vector<Poly> pieces;
    for (const auto& l : sheet)
        pieces.push_back(l.lying());
    // The grid covers −0.5 to 1.5 each way, beyond the unit sheet, so a drawn outline running off
    // the paper is sampled too.
    constexpr double kStep = 0.0125, kEdge = 0.006;
    for (double y = -0.5; y <= 1.5; y += kStep)
        for (double x = -0.5; x <= 1.5; x += kStep) {
            const P p{x, y};
            const bool onPaper = std::any_of(pieces.begin(), pieces.end(),
                                             [&](const Poly& q) { return inside(q, p); });
            if (onPaper == inside(drawn, p))
                continue;
            // A disagreement is tolerated only within kEdge of an edge of either outline.
            bool nearEdge = edgeDistance(drawn, p) < kEdge;
            for (const auto& q : pieces)
                nearEdge = nearEdge || edgeDistance(q, p) < kEdge;
            if (!nearEdge)
                return false;
        }
    return true;
}

P pointOf(const Json& j) {
    return {j.at(0).get<double>(), j.at(1).get<double>()};
}

// Holes of the flat sheet as they lie on the folded sheet: one for each spot, however many
// layers it passes through.
std::vector<Hole> holesLying(const std::vector<Hole>& flat, const std::vector<Layer>& sheet) {
    std::vector<Hole> out;
    for (const auto& h : flat)
        for (const auto& l : sheet)
            if (inside(l.flat, h.c)) {
                Hole moved = h;
                moved.c = l.at(h.c);
                moved.dir = l.at.turn(h.dir);
                if (std::none_of(out.begin(), out.end(),
                                 [&](const Hole& o) { return sameHole(o, moved); }))
                    out.push_back(moved);
            }
    return out;
}

// Every figure of a rule as drawn: white shapes lose their colour.
Json asDrawn(Json j) {
    // An object with a shape and an empty filling has its colour blanked and is not recursed into;
    // anything else is walked down.
    if (j.is_array()) {
        for (auto& e : j)
            e = asDrawn(e);
    } else if (j.is_object()) {
        if (j.contains("shape") && j.value("pat", "") == "empty")
            j["colour"] = "";
        else
            for (auto& [k, v] : j.items())
                v = asDrawn(v);
    }
    return j;
}

} // namespace

std::string checkFiguresAsDrawn(const Json& item) {
    // Runs only when the item passes as written, so any message comes from the drawn colours
    // alone.
    if (!item.contains("rule") || item["rule"].value("kind", "") != "figures" ||
        !checkAnswerRule(item).empty())
        return "";
    Json drawn = item;
    drawn["rule"] = asDrawn(item["rule"]);
    // A picture that turns white loses its colour whatever it was: the top left picture's
    // colour then tells nothing to carry over.
    Json& r = drawn["rule"];
    // The default "x" keeps a picture with no colour field from counting as white.
    if (r.value("op", "") == "analogy" && r["b"].value("colour", "x").empty())
        r["a"]["colour"] = "";
    const std::string why = checkAnswerRule(drawn);
    return why.empty() ? "" : "as drawn, with white shapes showing no colour, " + why;
}

std::string checkEmojiLicence(const PackView& pack) {
    bool emoji = false;
    // Any image name beginning with "obj/" counts as an emoji picture.
    for (const auto& [name, size] : pack.images.items())
        emoji = emoji || name.rfind("obj/", 0) == 0;
    if (!emoji)
        return "";
    const auto text = pack.picture(kEmojiLicence);
    if (!text || text->find("SIL OPEN FONT LICENSE") == std::string::npos)
        return std::string("the pack shows emoji pictures but holds no ") + kEmojiLicence;
    return "";
}

FoldMeasure measureFold(const Json& rule) {
    FoldMeasure m;
    try {
        // The sheet starts as one layer, the unit square, with no motion.
        std::vector<Layer> sheet{Layer{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, Motion{}}};
        for (const auto& f : rule.at("folds")) {
            const FoldLine line{pointOf(f.at("point")), pointOf(f.at("dir")),
                                f.at("keep").get<double>()};
            // A fold that leaves no paper on the far side is skipped here and not counted, whereas
            // checkFoldRule rejects it.
            bool moves = false;
            for (const auto& l : sheet)
                moves = moves || area(clipBy(l.lying(), line.q, line.dir, -line.keep)) > 1e-7;
            if (!moves)
                continue;
            ++m.folds;
            // Every edge of the flat sheet runs across or down: a fold that does neither is
            // slanted against it.
            const P u = unit(line.dir);
            // Counts 1 for a fold that is neither horizontal nor vertical.
            m.slanted += std::abs(u.x) > 1e-6 && std::abs(u.y) > 1e-6;
            sheet = folded(sheet, line);
        }
        // For example, folding at x=0.5 (keep 1, dir (0,1)) and then at y=0.5 (keep 1, dir (1,0))
        // leaves four layers over the top left quarter, so a hole at (0.25,0.75) records 4.
        for (const auto& h : holesOf(rule.at("punched"))) {
            int n = 0;
            for (const auto& l : sheet)
                n += inside(l.lying(), h.c);
            m.layers.push_back(n);
        }
    } catch (const std::exception& e) {
        // Counts gathered before the failure stay in m.
        m.problem = std::string("the folds cannot be read: ") + e.what();
    }
    return m;
}

std::string checkFoldRule(const Json& item) {
    const Json& rule = item.at("rule");
    std::vector<FoldLine> folds;
    for (const auto& f : rule.at("folds"))
        folds.push_back({pointOf(f.at("point")), pointOf(f.at("dir")), f.at("keep").get<double>()});
    // stages[k] is the sheet after k folds, so there are folds.size()+1 entries, one for each
    // stage of the worked solution.
    std::vector<std::vector<Layer>> stages{{Layer{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, Motion{}}}};
    for (std::size_t k = 0; k < folds.size(); ++k) {
        const auto& before = stages.back();
        auto after = folded(before, folds[k]);
        bool moves = false;
        for (const auto& l : before)
            moves =
                moves || clipBy(l.lying(), folds[k].q, folds[k].dir, -folds[k].keep).size() >= 3;
        if (!moves)
            return "fold " + std::to_string(k + 1) + " moves no paper";
        stages.push_back(std::move(after));
    }
    // Punch: every hole goes through every layer under it, and must lie wholly on each layer it
    // touches; one that runs over a fold opens as one blot, one that runs over a layer's edge
    // as a notch.
    std::vector<Hole> opened;
    // Each hole's sampled outline must lie wholly inside or wholly outside every layer, and every
    // covering layer contributes one hole on the opened sheet, mapped back through its motion.
    for (const auto& h : holesOf(rule.at("punched"))) {
        const Poly rim = outline(h);
        bool onPaper = false;
        for (const auto& l : stages.back()) {
            const Poly now = l.lying();
            const auto in =
                std::count_if(rim.begin(), rim.end(), [&](P p) { return inside(now, p); });
            if (in == 0)
                continue;
            if (in != long(rim.size())) {
                // A straddling hole whose centre lies within 1.5 r of any fold line is reported as
                // overlapping, since its mirrored copies would meet on the opened sheet.
                for (const auto& f : folds)
                    if (std::abs(sideOf(h.c, f.q, f.dir, 1)) < h.r * 1.5)
                        return "holes of the opened sheet overlap";
                return "a punched hole runs over the edge of a layer";
            }
            onPaper = true;
            Hole flat = h;
            flat.c = l.at.back(h.c);
            flat.dir = l.at.turnBack(h.dir);
            opened.push_back(flat);
        }
        if (!onPaper)
            return "a hole is punched where there is no paper";
    }
    // Holes are treated as circles here: centres closer than the sum of their radii overlap.
    for (std::size_t i = 0; i < opened.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (std::hypot(opened[i].c.x - opened[j].c.x, opened[i].c.y - opened[j].c.y) <
                opened[i].r + opened[j].r)
                return "holes of the opened sheet overlap";
    // The choices: exactly the key shows the opened sheet.
    const Json& choices = item.at("choices");
    const Json values = rule.value("values", Json());
    if (!values.is_array() || values.size() != choices.size())
        return "the rule lists no value for every choice";
    std::vector<std::string> hits;
    // Each choice's recorded holes are compared with the opened sheet, and exactly one must match
    // and be the answer.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (sameHoles(opened, holesOf(values[i])))
            hits.push_back(choices[i].value("id", "?"));
    if (hits.empty())
        return "no choice satisfies the rule";
    if (hits.size() > 1) {
        std::string s = "choices";
        for (const auto& h : hits)
            s += " " + h;
        return s + " all satisfy the rule";
    }
    if (hits[0] != item.value("answer", ""))
        return "the rule gives " + hits[0] + ", the item says " + item.value("answer", "");
    // The worked solution, which the replay animates: the same folds, and at every stage the
    // outline and the holes of the sheet as it really lies.
    if (!item.contains("solution"))
        return "";
    const Json& sol = item["solution"];
    const Json& sfolds = sol.at("folds");
    const Json& sstages = sol.at("stages");
    if (sfolds.size() != folds.size() || sstages.size() != folds.size() + 1)
        return "the worked solution does not have the item's folds";
    for (std::size_t k = 0; k < folds.size(); ++k) {
        const P q = pointOf(sfolds[k].at("point")), d = pointOf(sfolds[k].at("dir"));
        // The solution's fold must lie on the same line, and its kept side must agree: reversing
        // dir flips the side, so item dir (0,1) keep 1 matches solution dir (0,−1) keep −1 because
        // 1·(−1)·(−1) > 0.
        if (std::abs(cross(unit(d), unit(folds[k].dir))) > 1e-6 ||
            std::abs(sideOf(q, folds[k].q, folds[k].dir, 1)) > 1e-6 ||
            sfolds[k].at("keep").get<double>() * folds[k].keep * dot(unit(d), unit(folds[k].dir)) <=
                0)
            return "fold " + std::to_string(k + 1) + " of the worked solution is not the item's";
    }
    // Stage 0 is the flat sheet, and later stages must match both the simulated outline and the
    // opened holes as they lie at that stage.
    for (std::size_t k = 0; k < sstages.size(); ++k) {
        const std::string which = "step " + std::to_string(k) + " of the worked solution ";
        Poly drawn;
        for (const auto& p : sstages[k].at("region"))
            drawn.push_back(pointOf(p));
        if (drawn.size() < 3 || !sameOutline(drawn, stages[k]))
            return which + "draws an outline the folded sheet does not have";
        if (!sameHoles(holesLying(opened, stages[k]), holesOf(sstages[k].at("holes"))))
            return which + "shows holes where the folded sheet does not have them";
    }
    return "";
}

} // namespace qv::packgen
