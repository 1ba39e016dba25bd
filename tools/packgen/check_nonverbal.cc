/*
 * Works out the answer of a figure item again from its rule data or from the decoded pixels of its
 * pictures, and checks it against the keyed choice and against its level's difficulty row. Change
 * boxes learn how each attribute moves along the rows and down the columns, then carry that change
 * into the empty bottom right cell. Boxes of lines laid over each other break pictures into unit
 * grid pieces and try set readings on them. Flips mirror a figure over a line. Designs are
 * compared pixel by pixel, and checkBoxScale measures the choices against the stem's empty box.
 * The rule checks hand their prediction to oneChoice, which needs exactly one fitting choice and
 * needs it to be the key.
 */
#include "tools/packgen/check_nonverbal.h"

#include "tools/packgen/check_levels.h"
#include "tools/packgen/check_rules.h"
#include "tools/packgen/png_pixels.h"

#include "content_model/generators/difficulty_model.h"
#include "content_model/item.h"
#include "content_model/specs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <vector>

namespace qv::packgen {
namespace {

namespace dm = gen::difficulty;

// ---- boxes of rules

const std::vector<std::string> kAttrs{"shape", "colour", "pat",   "size",
                                      "rot",   "count",  "inner", "mark"};

// What one change does to a value, learnt from pairs (before, after).
struct Learnt {
    // Cleared when there are no pairs, or when two pairs disagree about the change.
    bool ok = true;
    // Decided by the first pair's before value alone. After that, every pair must hold numbers or
    // the learning fails.
    bool numeric = false;
    // step is the one difference all numeric pairs share. mod wraps rot at 360 and mark at 8, and
    // is 0 for attributes that do not wrap.
    int step = 0, mod = 0;
    // Stays true only while each non-numeric pair maps a value to itself.
    bool identity = true;
    // Keyed by the dumped before value, so equal Json values share one entry whatever their
    // source.
    std::map<std::string, Json> map;
    // Counted as a rule of the box: a numeric step other than 0, or a mapping that changes some
    // value.
    bool changes() const { return numeric ? step != 0 : !identity; }
};

// Example for rot with pairs (90, 180) and (270, 0): the first gives d = 90, and the second gives
// -270, which wraps to ((-270 % 360) + 360) % 360 = 90, so step is 90 and ok holds.
Learnt learn(const std::string& attr, const std::vector<std::pair<Json, Json>>& pairs) {
    Learnt l;
    if (pairs.empty()) {
        l.ok = false;
        return l;
    }
    // An absent attribute reads as null, so cells lacking it pair null with null and learn the
    // identity.
    l.numeric = pairs[0].first.is_number();
    l.mod = attr == "rot" ? 360 : attr == "mark" ? 8 : 0;
    bool first = true;
    for (const auto& [a, b] : pairs) {
        if (l.numeric) {
            if (!a.is_number() || !b.is_number()) {
                l.ok = false;
                return l;
            }
            int d = b.get<int>() - a.get<int>();
            // No dot at all (-1) stays none; only dots move around.
            if (l.mod && !(attr == "mark" && (a.get<int>() < 0 || b.get<int>() < 0)))
                d = ((d % l.mod) + l.mod) % l.mod;
            // Once one pair breaks the step, ok stays false, even though later pairs keep
            // overwriting step.
            if (!first && d != l.step)
                l.ok = false;
            l.step = d;
            first = false;
        } else {
            l.identity = l.identity && a == b;
            // A before value seen again must give the same after value; one value sent to two
            // results cannot be a rule.
            auto [it, fresh] = l.map.emplace(a.dump(), b);
            if (!fresh && it->second != b)
                l.ok = false;
        }
    }
    return l;
}

// Applies a learnt change to the value beside the gap. Example: rot 270 with step 90 gives 360,
// which wraps to 0. A negative sum (a mark of none) is left unwrapped.
std::optional<Json> carry(const Learnt& l, const Json& v) {
    if (!l.ok)
        return std::nullopt;
    if (l.numeric) {
        int x = v.get<int>() + l.step;
        if (l.mod && x >= 0)
            x %= l.mod;
        return Json(x);
    }
    // A value the pairs never showed is carried through unchanged only when every learnt pair kept
    // its value; otherwise nothing is known of it.
    if (auto it = l.map.find(v.dump()); it != l.map.end())
        return it->second;
    if (l.identity)
        return v;
    return std::nullopt;
}

// missing is set only when each attribute of the gap was decided; otherwise why says which
// attribute failed.
struct MatrixResult {
    std::optional<Json> missing;
    std::string why;
    int rules = 0; // changes along the rows plus changes down the columns
};

// For each attribute, pairs of neighbouring filled cells are learnt along the rows and down the
// columns. The cell left of the gap is carried by the row rule and the cell above by the column
// rule. At least one must give a value, and both must agree when both do.
MatrixResult matrixMissing(const Json& rows) {
    MatrixResult out;
    const int R = rows.size(), C = rows.at(0).size();
    if (R < 2 || C < 2 || !rows[R - 1][C - 1].is_null()) {
        out.why = "the box is not at least 2 × 2 with its bottom right picture missing";
        return out;
    }
    Json t = Json::object();
    for (const auto& k : kAttrs) {
        std::vector<std::pair<Json, Json>> along, down;
        for (int r = 0; r < R; ++r)
            for (int c = 0; c < C; ++c) {
                const Json& x = rows[r][c];
                if (x.is_null())
                    continue;
                // Pairs touching the empty cell are skipped, so the gap never teaches a rule.
                if (c + 1 < C && !rows[r][c + 1].is_null())
                    along.push_back({x.value(k, Json()), rows[r][c + 1].value(k, Json())});
                if (r + 1 < R && !rows[r + 1][c].is_null())
                    down.push_back({x.value(k, Json()), rows[r + 1][c].value(k, Json())});
            }
        const Learnt row = learn(k, along), col = learn(k, down);
        if (!row.ok || !col.ok) {
            // Names the column when the row rule held and the row otherwise, so a box failing both
            // ways is reported by its rows.
            out.why = std::string("the ") + k + " does not change the same way along every " +
                      (row.ok ? "column" : "row");
            return out;
        }
        // Booleans add as 0 or 1. Example: colour changing along the rows and size down the
        // columns gives 2 rules.
        out.rules += row.changes() + col.changes();
        const auto byRow = carry(row, rows[R - 1][C - 2].value(k, Json()));
        const auto byCol = carry(col, rows[R - 2][C - 1].value(k, Json()));
        if (!byRow && !byCol) {
            out.why = "nothing tells the " + k + " of the missing picture";
            return out;
        }
        if (byRow && byCol && *byRow != *byCol) {
            out.why = "the rows and the columns give the missing picture different " + k + "s";
            return out;
        }
        // When both directions give a value they are equal here, so taking the row's loses
        // nothing.
        t[k] = byRow ? *byRow : *byCol;
    }
    // Normalised the same way as each choice's value in checkNonverbalRule, so the two compare
    // like for like.
    out.missing = normalFigureCell(t);
    return out;
}

// ---- pictures of lines laid over each other

// A picture of lines as the pieces between neighbouring points of its grid: a long line drawn
// once and the same line drawn in two halves look alike, and so compare alike.
using Pieces = std::set<std::array<int, 4>>;

// Each line [x0, y0, x1, y1] is cut into gcd(|dx|, |dy|) equal pieces. Example: (0, 0, 4, 2) has
// gcd 2 and gives (0, 0, 2, 1) and (2, 1, 4, 2). A line of zero length, or one that is not four
// numbers, makes the whole picture unreadable.
std::optional<Pieces> piecesOf(const Json& lines) {
    if (!lines.is_array())
        return std::nullopt;
    Pieces out;
    for (const auto& l : lines) {
        if (!l.is_array() || l.size() != 4)
            return std::nullopt;
        int x = l[0].get<int>(), y = l[1].get<int>();
        const int dx = l[2].get<int>() - x, dy = l[3].get<int>() - y;
        const int n = std::gcd(std::abs(dx), std::abs(dy));
        if (n == 0)
            return std::nullopt;
        for (int k = 0; k < n; ++k) {
            std::array<int, 4> p{x, y, x + dx / n, y + dy / n};
            // The lower end is put first, so a piece drawn in either direction is one set member.
            if (std::make_pair(p[2], p[3]) < std::make_pair(p[0], p[1]))
                p = {p[2], p[3], p[0], p[1]};
            out.insert(p);
            x += dx / n, y += dy / n;
        }
    }
    return out;
}

// One way of making a row's third picture from its first two, with the name it is reported by.
struct Reading {
    const char* name;
    unsigned kind; // the difficulty model's kind of box, 0 for a reading no item is built on
    std::function<Pieces(const Pieces&, const Pieces&)> op;
};

const std::vector<Reading>& readings() {
    // which selects the set operation: 0 union, 1 symmetric difference, 2 intersection, 3 first
    // minus second, 4 second minus first.
    auto setOp = [](int which) {
        return [which](const Pieces& a, const Pieces& b) {
            Pieces out;
            for (const auto& p : a)
                if ((which == 0) || (which == 1 && !b.count(p)) || (which == 2 && b.count(p)) ||
                    (which == 3 && !b.count(p)))
                    out.insert(p);
            for (const auto& p : b)
                if ((which == 0 && !a.count(p)) || (which == 1 && !a.count(p)) ||
                    (which == 4 && !a.count(p)))
                    out.insert(p);
            return out;
        };
    };
    // Order matters: overlayMissing takes the kind and rule count from the first fitting reading,
    // and union comes before symmetric difference. The table is built once and shared by all
    // calls.
    static const std::vector<Reading> all{{"every line of both", dm::boxOverlay, setOp(0)},
                                          {"the lines in just one", dm::boxOverlayXor, setOp(1)},
                                          {"the shared lines", 0, setOp(2)},
                                          {"the first's lines the second lacks", 0, setOp(3)},
                                          {"the second's lines the first lacks", 0, setOp(4)}};
    return all;
}

struct OverlayResult {
    std::optional<Pieces> missing;
    std::string why;
    unsigned kind = 0;
    int rules = 0; // the two pictures combined, shared lines dropped, and a second direction
};

// Every way of making the third picture of a row (or of a column, in a 3 × 3 box) from the
// first two that fits every full row (column); all of them must give the gap one picture.
OverlayResult overlayMissing(const Json& rows) {
    OverlayResult out;
    const int R = rows.size(), C = R ? rows.at(0).size() : 0;
    if (R < 2 || C < 2 || !rows[R - 1][C - 1].is_null()) {
        out.why = "the box is not at least 2 × 2 with its bottom right picture missing";
        return out;
    }
    // Holds each picture's pieces; the gap's entry stays empty.
    std::vector<std::vector<Pieces>> g(R, std::vector<Pieces>(C));
    for (int r = 0; r < R; ++r) {
        if (int(rows[r].size()) != C) {
            out.why = "the rows of the box differ in length";
            return out;
        }
        for (int c = 0; c < C; ++c) {
            if (r == R - 1 && c == C - 1)
                continue;
            const auto p = piecesOf(rows[r][c]);
            if (!p || p->empty()) {
                out.why = "a picture of the box shows no lines";
                return out;
            }
            g[r][c] = *p;
        }
    }
    std::set<Pieces> answers;
    for (const auto& rd : readings()) {
        // Rows are tested only in a box three columns wide and columns only in one three rows
        // tall, since a reading makes column 2 (row 2) from columns (rows) 0 and 1. A box with
        // neither has no fitting reading.
        bool alongRows = C == 3, downCols = R == 3;
        // Only the full rows are tested; the last row holds the gap.
        for (int r = 0; r + 1 < R && alongRows; ++r)
            alongRows = rd.op(g[r][0], g[r][1]) == g[r][2];
        for (int c = 0; c + 1 < C && downCols; ++c)
            downCols = rd.op(g[0][c], g[1][c]) == g[2][c];
        // Each fitting reading adds its own fill of the gap; the set merges readings that agree.
        if (alongRows)
            answers.insert(rd.op(g[R - 1][0], g[R - 1][1]));
        if (downCols)
            answers.insert(rd.op(g[0][C - 1], g[1][C - 1]));
        // The easiest fitting reading names the kind of box.
        if ((alongRows || downCols) && !out.kind) {
            out.kind = rd.kind;
            // Example: union fitting both the rows and the columns of a 3 × 3 box gives 2 + 0 + 1
            // = 3 rules; symmetric difference fitting the rows alone also gives 3.
            out.rules = 2 + (rd.kind == dm::boxOverlayXor) + (alongRows && downCols);
        }
    }
    if (answers.empty()) {
        out.why = "no way of laying two pictures over each other makes the third of every row";
        return out;
    }
    // Two different fills mean the full rows do not settle the gap.
    if (answers.size() > 1) {
        out.why = "the full rows fit ways of laying pictures over each other that fill the gap "
                  "differently";
        return out;
    }
    // Reached when only the kind 0 readings fit: intersection or one picture's own lines.
    if (!out.kind) {
        out.why = "the third pictures keep only shared lines or one picture's own: no rule of a "
                  "box of lines laid over each other";
        return out;
    }
    // A made picture that is one of the two it is made from shows no rule.
    for (int r = 0; r + 1 < R; ++r)
        if (g[r][2] == g[r][0] || g[r][2] == g[r][1]) {
            out.why = "the third picture of a row is one of the first two";
            return out;
        }
    out.missing = *answers.begin();
    return out;
}

// ---- figures flipped over a line

using Pt = std::array<double, 2>;
using Shape = std::vector<std::pair<std::string, std::vector<Pt>>>; // colour, corners

// Each part lists its corners under pts; a part without a colour reads as "".
Shape shapeOf(const Json& parts) {
    Shape s;
    for (const auto& p : parts) {
        std::vector<Pt> pts;
        for (const auto& q : p.at("pts"))
            pts.push_back({q.at(0).get<double>(), q.at(1).get<double>()});
        s.push_back({p.value("colour", ""), pts});
    }
    return s;
}

// The same figure wherever it is drawn: moved so its box starts at (0, 0), corners and parts
// in a fixed order, to half a unit.
std::vector<std::string> placed(const Shape& s) {
    // Starts far above any coordinate so the first corner sets the minimum; an empty shape gives
    // an empty list.
    double x0 = 1e18, y0 = 1e18;
    for (const auto& [c, pts] : s)
        for (const auto& p : pts)
            x0 = std::min(x0, p[0]), y0 = std::min(y0, p[1]);
    std::vector<std::string> out;
    for (const auto& [c, pts] : s) {
        std::vector<std::string> corners;
        for (const auto& p : pts)
            corners.push_back(std::to_string(std::lround((p[0] - x0) * 2)) + " " +
                              std::to_string(std::lround((p[1] - y0) * 2)));
        // Corners are sorted so the starting corner and the winding of a part do not matter; the
        // parts are sorted below so drawing order does not either.
        std::sort(corners.begin(), corners.end());
        std::string t = c;
        for (const auto& k : corners)
            t += "|" + k;
        out.push_back(t);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Each point is projected onto the line through a and b (t along it, foot f), then mirrored to 2f
// − p. Example: line (0, 0)–(0, 1) and point (3, 2) give t = 2, f = (0, 2) and image (−3, 2).
// Because placed moves figures to the origin, only the line's direction affects the comparison.
Shape reflected(Shape s, Pt a, Pt b) {
    const double dx = b[0] - a[0], dy = b[1] - a[1], len2 = dx * dx + dy * dy;
    for (auto& [c, pts] : s)
        for (auto& p : pts) {
            const double t = ((p[0] - a[0]) * dx + (p[1] - a[1]) * dy) / len2;
            const double fx = a[0] + t * dx, fy = a[1] + t * dy;
            p = {2 * fx - p[0], 2 * fy - p[1]};
        }
    return s;
}

// values[i] is the figure choice i shows. Exactly one value must fit, and its choice id must be
// the key; when several fit, the first two are named.
std::string oneChoice(const Json& item, const std::function<bool(const Json&)>& fits) {
    const Json& values = item.at("rule").at("values");
    const Json& choices = item.at("choices");
    if (!values.is_array() || values.size() != choices.size())
        return "the rule lists no value for every choice";
    std::vector<std::string> hits;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (fits(values[i]))
            hits.push_back(choices[i].value("id", "?"));
    if (hits.empty())
        return "no choice satisfies the rule";
    if (hits.size() > 1)
        return "choices " + hits[0] + " and " + hits[1] + " both satisfy the rule";
    if (hits[0] != item.value("answer", ""))
        return "the rule gives " + hits[0] + ", the item says " + item.value("answer", "");
    return "";
}

// ---- designs, from their pixels

bool unlike(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    // Colours further apart than 80 in RGB distance count as different.
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) > 80;
}

struct DesignFacts {
    std::string problem;
    // Set from the smallest drift over four small shifts, so a single direction along which the
    // design holds still is enough for 1.
    int directions =
        0;           // 1: the design does not change along some direction; 2: it changes both ways
    int colours = 0; // colours of the style covering a real share of the design
};

// Reads the stem picture, checks it repeats by the rule's period, measures its directions and
// colours, then fills the gap from copies of the design one or more periods away and scores each
// choice's pixels against that fill.
DesignFacts designFacts(const PackView& pack, const Json& item) {
    DesignFacts f;
    const Json& rule = item.at("rule");
    const auto& assets = item.value("assets", Json::array());
    if (assets.empty()) {
        f.problem = "the design has no picture";
        return f;
    }
    const std::string stemName = assets[0];
    const auto stemBytes = pack.picture(stemName);
    const auto stem = stemBytes ? decodeOnWhite(*stemBytes) : std::nullopt;
    if (!stem || !pack.images.contains(stemName)) {
        f.problem = "the design's picture cannot be read";
        return f;
    }
    // Decoded pixels per logical pixel, from the picture's natural width in the pack.
    const double k = stem->w / pack.images[stemName][0].get<double>();
    auto px = [&](double v) { return int(std::lround(v * k)); };
    const Json &win = rule.at("window"), &hole = rule.at("hole"), &piece = rule.at("piece");
    // The window is shrunk by 3 logical pixels each side so its rim is not sampled as design.
    const int wx0 = px(win[0].get<double>() + 3), wy0 = px(win[1].get<double>() + 3),
              wx1 = px(win[0].get<double>() + win[2].get<double>() - 3),
              wy1 = px(win[1].get<double>() + win[3].get<double>() - 3);
    const int hx0 = px(hole[0].get<double>()), hy0 = px(hole[1].get<double>()),
              hs = px(hole[2].get<double>());
    const int gap = px(3);
    // A sample must lie in the window and outside the hole widened by the gap, so the hole's edge
    // does not count.
    auto visible = [&](int x, int y) {
        return x >= wx0 && x < wx1 && y >= wy0 && y < wy1 &&
               !(x >= hx0 - gap && x < hx0 + hs + gap && y >= hy0 - gap && y < hy0 + hs + gap);
    };
    const int perX = px(rule.at("period")[0].get<double>()),
              perY = px(rule.at("period")[1].get<double>());
    // How often the design differs from itself moved by (dx, dy).
    auto drift = [&](int dx, int dy) {
        int n = 0, bad = 0;
        for (int y = wy0; y < wy1; y += 2)
            for (int x = wx0; x < wx1; x += 2)
                if (visible(x, y) && visible(x + dx, y + dy)) {
                    ++n;
                    bad += unlike(stem->at(x, y), stem->at(x + dx, y + dy));
                }
        return n < 400 ? 1.0 : double(bad) / n;
    };
    // The design must match itself shifted by one period across and one down, with at most 3% of
    // the samples differing.
    if (perX <= 0 || perY <= 0 || drift(perX, 0) > 0.03 || drift(0, perY) > 0.03) {
        f.problem = "the design does not repeat by its period";
        return f;
    }
    const int s = px(2);
    // Shifts of 2 logical pixels across, down and along both diagonals. Example: vertical stripes
    // barely change under the downward shift, so directions is 1.
    f.directions = std::min({drift(s, 0), drift(0, s), drift(s, s), drift(s, -s)}) < 0.02 ? 1 : 2;
    // Colours of the style that cover at least one part in a hundred of the design.
    static const std::vector<std::array<float, 3>> style{
        {0x29, 0x95, 0xe9}, {0xfa, 0xdd, 0x24}, {0xff, 0xff, 0xff}, {0x17, 0x3f, 0x8a}};
    std::vector<int> counts(style.size());
    int total = 0;
    for (int y = wy0; y < wy1; y += 2)
        for (int x = wx0; x < wx1; x += 2)
            if (visible(x, y)) {
                ++total;
                for (std::size_t i = 0; i < style.size(); ++i)
                    if (std::hypot(stem->at(x, y)[0] - style[i][0], stem->at(x, y)[1] - style[i][1],
                                   stem->at(x, y)[2] - style[i][2]) < 40)
                        ++counts[i];
            }
    // A style colour counts when samples within 40 of it make at least one in a hundred; no
    // samples means no colours.
    for (int c : counts)
        f.colours += total && c * 100 >= total;
    // The gap filled from the design around it, pixel by pixel, against every choice.
    const int side = px(piece[2].get<double>()), inset = px(3);
    const int cx0 = px(piece[0].get<double>()), cy0 = px(piece[1].get<double>());
    std::vector<std::pair<std::array<int, 4>, std::array<float, 3>>> want; // choice x, y, stem
    // For each sample of the piece, away from its 3 pixel inset, the same spot of the design is
    // sought in rings of whole periods around the hole, nearest ring first. The first visible copy
    // found gives the expected colour.
    for (int b = inset; b < side - inset; b += 2)
        for (int a = inset; a < side - inset; a += 2) {
            const int sx = hx0 + a, sy = hy0 + b;
            bool found = false;
            for (int ring = 1; ring <= 4 && !found; ++ring)
                for (int i = -ring; i <= ring && !found; ++i)
                    for (int j = -ring; j <= ring && !found; ++j) {
                        // Only the ring's border is visited; the inner cells belong to earlier
                        // rings.
                        if (std::max(std::abs(i), std::abs(j)) != ring)
                            continue;
                        const int x = sx + i * perX, y = sy + j * perY;
                        if (visible(x, y)) {
                            // Records where to look in the choice picture (x, y) and where the
                            // copy lies in the stem, with the colour found there.
                            want.push_back({{cx0 + a, cy0 + b, x, y}, stem->at(x, y)});
                            found = true;
                        }
                    }
            if (!found) {
                f.problem = "the gap cannot be filled from the design around it";
                return f;
            }
        }
    std::vector<std::string> fit, close;
    for (const auto& ch : item.at("choices")) {
        const std::string id = ch.value("id", "?");
        const auto bytes = ch.contains("image") ? pack.picture(ch["image"]) : std::nullopt;
        const auto pic = bytes ? decodeOnWhite(*bytes) : std::nullopt;
        // The choice must at least reach the piece's far corner, or its samples cannot be read.
        if (!pic || pic->w < cx0 + side || pic->h < cy0 + side) {
            f.problem = "choice " + id + " shows no piece of the design's size";
            return f;
        }
        int bad = 0;
        for (const auto& [where, colour] : want)
            bad += unlike(pic->at(where[0], where[1]), colour);
        const double rate = double(bad) / want.size();
        // Under 3% differing counts as continuing the design; 3% to 6% as a wrong piece too close
        // to the right one to tell apart.
        if (rate < 0.03)
            fit.push_back(id);
        else if (rate < 0.06)
            close.push_back(id);
    }
    // Checked in order: exactly one fitting piece, that it is the key, then that no wrong piece is
    // nearly identical.
    if (fit.size() != 1)
        f.problem = fit.empty()
                        ? "no piece continues the design"
                        : "pieces " + fit[0] + " and " + fit[1] + " both continue the design";
    else if (fit[0] != item.value("answer", ""))
        f.problem = "the design gives " + fit[0] + ", the item says " + item.value("answer", "");
    else if (!close.empty())
        f.problem = "piece " + close[0] + " differs from the right piece too little to see";
    return f;
}

// ---- a box's scale against its choices, from the pixels

// A picture decoded with its pixels per logical pixel; none when it cannot be read.
struct Scaled {
    Pixels px;
    double k = 1;
};

// k is decoded width over natural width; none when the picture does not decode, is not listed in
// the pack, or has no positive natural width.
std::optional<Scaled> scaledPicture(const PackView& pack, const std::string& name) {
    const auto bytes = pack.picture(name);
    auto px = bytes ? decodeOnWhite(*bytes) : std::nullopt;
    if (!px || !pack.images.contains(name) || px->w <= 0)
        return std::nullopt;
    const double natural = pack.images[name][0].get<double>();
    if (natural <= 0)
        return std::nullopt;
    return Scaled{std::move(*px), px->w / natural};
}

// The box around the pixels of a part of a picture that pass `keep`, in logical pixels: x0, y0,
// x1, y1, or none when no pixel does.
std::optional<std::array<double, 4>>
extent(const Scaled& s, std::array<double, 4> within,
       const std::function<bool(const std::array<float, 3>&)>& keep) {
    // Logical bounds become pixel bounds by rounding the start up and the end down, clipped to the
    // picture.
    const int x0 = std::max(0, int(std::ceil(within[0] * s.k))),
              y0 = std::max(0, int(std::ceil(within[1] * s.k))),
              x1 = std::min(s.px.w, int(std::floor(within[2] * s.k))),
              y1 = std::min(s.px.h, int(std::floor(within[3] * s.k)));
    // The minimum starts at the far edge and the maximum at −1, so bx < 0 means no pixel passed.
    int ax = x1, ay = y1, bx = -1, by = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (keep(s.px.at(x, y))) {
                ax = std::min(ax, x), ay = std::min(ay, y);
                bx = std::max(bx, x), by = std::max(by, y);
            }
    if (bx < 0)
        return std::nullopt;
    // The end is one past the last kept pixel, so a single pixel gives a box one pixel wide.
    return std::array<double, 4>{ax / s.k, ay / s.k, (bx + 1) / s.k, (by + 1) / s.k};
}

// The box around the tinted pixels joined to (x, y) across and down, in logical pixels; none
// when that pixel is not tinted.
std::optional<std::array<double, 4>> tintedFrom(const Scaled& s, double x, double y) {
    // A pixel is tinted when within 12 in RGB distance of one fixed colour.
    auto tinted = [&](int px, int py) {
        const auto& c = s.px.at(px, py);
        return std::hypot(c[0] - 255, c[1] - 244, c[2] - 214) < 12;
    };
    const int sx = int(x * s.k), sy = int(y * s.k);
    if (sx < 0 || sy < 0 || sx >= s.px.w || sy >= s.px.h || !tinted(sx, sy))
        return std::nullopt;
    // Pixels are marked when pushed, so each one enters the stack at most once and the fill ends.
    std::vector<char> seen(std::size_t(s.px.w) * s.px.h, 0);
    std::vector<std::pair<int, int>> todo{{sx, sy}};
    seen[std::size_t(sy) * s.px.w + sx] = 1;
    int ax = sx, ay = sy, bx = sx, by = sy;
    while (!todo.empty()) {
        const auto [px, py] = todo.back();
        todo.pop_back();
        ax = std::min(ax, px), ay = std::min(ay, py), bx = std::max(bx, px), by = std::max(by, py);
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = px + dx, ny = py + dy;
            if (nx < 0 || ny < 0 || nx >= s.px.w || ny >= s.px.h)
                continue;
            char& mark = seen[std::size_t(ny) * s.px.w + nx];
            if (!mark && tinted(nx, ny)) {
                mark = 1;
                todo.push_back({nx, ny});
            }
        }
    }
    return std::array<double, 4>{ax / s.k, ay / s.k, (bx + 1) / s.k, (by + 1) / s.k};
}

// Inked when the darkest channel is more than 60 below white.
bool inked(const std::array<float, 3>& c) {
    return 255 - std::min({c[0], c[1], c[2]}) > 60;
}

// Whether a cell of the box and a choice show the same figure apart from colour and filling, so
// that they are drawn the same size: every line picture stands on the same grid of points.
bool sameOutline(const std::string& op, const Json& a, const Json& b) {
    // Line pictures always compare, as the comment above says; other figures must agree on the
    // listed attributes, so colour, pattern and inner may differ.
    if (op == "overlay")
        return true;
    if (!a.is_object() || !b.is_object())
        return false;
    for (const char* attr : {"shape", "size", "rot", "count", "mark"})
        if (a.value(attr, Json()) != b.value(attr, Json()))
            return false;
    return true;
}

} // namespace

// Applies only to figure boxes of op matrix, overlay or grid that have rows and no layout, and to
// items with exactly one stem picture; anything else gives "". The choices are held first to the
// empty box's size, then to the width of the matching figures in the box's cells.
std::string checkBoxScale(const PackView& pack, const Json& item) {
    const Json& rule = item.value("rule", Json::object());
    const std::string op = rule.value("op", "");
    // A box laid out cell by cell (the 2 × 2 layout) is drawn by the app at the choices' scale.
    if (rule.value("kind", "") != "figures" ||
        (op != "matrix" && op != "overlay" && op != "grid") || !rule.contains("rows") ||
        item.contains("layout"))
        return "";
    const auto& choices = item.value("choices", Json::array());
    // The stem's picture: the item's one picture that is no choice's.
    std::vector<std::string> stemPictures;
    for (const Json& a : item.value("assets", Json::array()))
        if (std::none_of(choices.begin(), choices.end(),
                         [&](const Json& c) { return c.value("image", "") == a; }))
            stemPictures.push_back(a);
    if (stemPictures.size() != 1)
        return "";
    const Json& rows = rule.at("rows");
    const int nr = int(rows.size()), nc = nr ? int(rows[0].size()) : 0;
    const auto stem = scaledPicture(pack, stemPictures[0]);
    if (!stem || nr < 2 || nc < 2)
        return "the box's picture cannot be read";
    // The stem's size in logical pixels.
    const double W = stem->px.w / stem->k, H = stem->px.h / stem->k;
    // The empty box is the tinted square at the bottom right: the tint spreading from the
    // middle of the box's last cell (a light figure elsewhere may hold pixels of that tint).
    const auto gap = tintedFrom(*stem, W - W / (2 * nc), H - H / (2 * nr));
    if (!gap)
        return "the box shows no empty box at its bottom right";
    const double gw = (*gap)[2] - (*gap)[0], gh = (*gap)[3] - (*gap)[1];
    const Json& values = rule.value("values", Json::array());
    // The cells stand in a regular grid with the margin outside as wide as the gaps between.
    const double margin = W - (*gap)[2];
    const double pitchX = ((*gap)[0] - margin) / (nc - 1), pitchY = ((*gap)[1] - margin) / (nr - 1);
    // Within the given floor or 6% of the larger value. Example: 100 against 104 allows 6 and
    // passes.
    auto close = [](double a, double b, double atLeast) {
        return std::abs(a - b) <= std::max(atLeast, 0.06 * std::max(a, b));
    };
    auto size = [](double v) { return std::to_string(int(std::lround(v))); };
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const std::string name = choices[i].value("image", "");
        const auto pic = name.empty() ? std::nullopt : scaledPicture(pack, name);
        // A choice without a readable picture is not measured here.
        if (!pic)
            continue;
        const std::string id = choices[i].value("id", "?");
        const double cw = pic->px.w / pic->k, ch = pic->px.h / pic->k;
        // The empty box has the side of a choice (its tint stops inside the dashed rim).
        if (!close(gw, cw, 5) || !close(gh, ch, 5))
            return "choice " + id + " is drawn " + size(cw) + " pixels wide for an empty box " +
                   size(gw) + " wide: a choice must be drawn at the scale of the box";
        const auto ink = extent(*pic, {0, 0, cw, ch}, inked);
        // A blank choice, or one with no rule value, has no figure to compare with the cells.
        if (!ink || i >= values.size())
            continue;
        for (int r = 0; r < nr; ++r)
            for (int c = 0; c < nc; ++c) {
                // Only cells showing the same outline as the choice are compared, since other
                // figures may be drawn at other sizes.
                if ((r == nr - 1 && c == nc - 1) || !sameOutline(op, rows[r][c], values[i]))
                    continue;
                // The cell inside its rim.
                const double x0 = (*gap)[0] - (nc - 1 - c) * pitchX,
                             y0 = (*gap)[1] - (nr - 1 - r) * pitchY;
                // Shrunk 3 logical pixels inside the cell so its rim is not measured as ink.
                const auto cell = extent(*stem, {x0 + 3, y0 + 3, x0 + gw - 3, y0 + gh - 3}, inked);
                if (!cell)
                    continue;
                // Only widths are compared.
                const double a = (*ink)[2] - (*ink)[0], b = (*cell)[2] - (*cell)[0];
                if (!close(a, b, 4))
                    return "choice " + id + " shows its figure " + size(a) +
                           " pixels across where the box's row " + std::to_string(r + 1) +
                           ", column " + std::to_string(c + 1) + " draws the same figure " +
                           size(b) + " across: a choice must be drawn at the scale of the box";
            }
    }
    return "";
}

// Works out the rule's answer for matrix, overlay and flip, and returns "" when exactly the keyed
// choice fits it.
std::string checkNonverbalRule(const Json& item) {
    const Json& rule = item.at("rule");
    const std::string op = rule.value("op", "");
    if (op == "matrix") {
        const MatrixResult m = matrixMissing(rule.at("rows"));
        if (!m.missing)
            return m.why;
        return oneChoice(item, [&](const Json& v) { return normalFigureCell(v) == *m.missing; });
    }
    if (op == "overlay") {
        const OverlayResult o = overlayMissing(rule.at("rows"));
        if (!o.missing)
            return o.why;
        return oneChoice(item, [&](const Json& v) {
            const auto p = piecesOf(v);
            return p && *p == *o.missing;
        });
    }
    if (op == "flip") {
        const Json& line = rule.at("line");
        const Pt a{line[0][0].get<double>(), line[0][1].get<double>()},
            b{line[1][0].get<double>(), line[1][1].get<double>()};
        // The flip line needs two different points, or reflected would divide by zero.
        if (a == b)
            return "the line has no direction";
        const auto want = placed(reflected(shapeOf(rule.at("figure")), a, b));
        // A figure symmetric about the line shows no change when flipped.
        if (want == placed(shapeOf(rule.at("figure"))))
            return "the figure looks the same flipped";
        return oneChoice(item, [&](const Json& v) { return placed(shapeOf(v)) == want; });
    }
    return "unknown figure rule \"" + op + "\"";
}

// Reads the rule, measures rules to find and parts to hold, then compares them with the level's
// difficulty row. Items without a rule, or with a rule not measured here, give "".
std::string checkNonverbalItem(const PackView& pack, const Json& item) {
    if (!item.contains("rule"))
        return "";
    const Json& rule = item["rule"];
    const std::string kind = rule.value("kind", ""), op = rule.value("op", "");
    // What the item asks of a child, measured: rules to find and parts to hold in mind.
    int rules = -1, parts = -1;
    unsigned boxKind = 0;
    try {
        if (kind == "figures" && op == "design") {
            const DesignFacts f = designFacts(pack, item);
            if (!f.problem.empty())
                return f.problem;
            rules = f.directions;
            parts = f.colours;
        } else if (kind == "figures" && op == "matrix") {
            const MatrixResult m = matrixMissing(rule.at("rows"));
            rules = m.rules;
            // Cells including the gap: a 3 × 3 box gives 9 parts.
            parts = int(rule.at("rows").size() * rule.at("rows")[0].size());
            boxKind = dm::boxChanges;
        } else if (kind == "figures" && op == "overlay") {
            const OverlayResult o = overlayMissing(rule.at("rows"));
            if (!o.missing)
                return o.why;
            rules = o.rules;
            parts = int(rule.at("rows").size() * rule.at("rows")[0].size());
            boxKind = o.kind;
        } else if (kind == "figures" && op == "flip") {
            const Json& l = rule.at("line");
            // Slanted when both x and y differ between the ends; such a line adds a second rule.
            const bool slanted = l[0][0] != l[1][0] && l[0][1] != l[1][1];
            rules = 1 + slanted;
            parts = int(rule.at("figure").size());
        }
        // Folded paper is held to its row on the sheet folded again (checkFigureLevel).
    } catch (const std::exception& e) {
        return std::string("the rule cannot be read: ") + e.what();
    }
    if (rules < 0)
        return "";
    const dm::Bounds* b = rowFor(pack, item);
    if (!b)
        return "";
    // boxKinds is a bit set of allowed kinds; 0 allows any kind.
    if (boxKind && b->boxKinds && !(boxKind & b->boxKinds))
        return std::string("its box follows a kind of rule (") +
               (boxKind == dm::boxChanges   ? "changes step by step"
                : boxKind == dm::boxOverlay ? "pictures laid over each other"
                                            : "only the lines two pictures do not share") +
               ") its level's difficulty " + std::to_string(b->difficulty) + " does not ask for";
    if (rules < b->minSteps || rules > b->maxSteps)
        return "asks for " + std::to_string(rules) + " rules where its level's difficulty " +
               std::to_string(b->difficulty) + " asks for " + std::to_string(b->minSteps) + " to " +
               std::to_string(b->maxSteps);
    if (parts < b->minParts)
        return "shows " + std::to_string(parts) + " parts where its level's difficulty " +
               std::to_string(b->difficulty) + " asks for at least " + std::to_string(b->minParts);
    return "";
}

} // namespace qv::packgen
