#include "content_model/generators/pattern_completion.h"

#include "content_model/generators/difficulty_model.h"
#include "content_model/generators/figure_kit.h"
#include "content_model/generators/grade_pick.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace qv::gen {
namespace {

// One continuous design, as the real test shows it: stripes, checks, waves or slanted bands
// with repeating motifs on top, drawn across a big rectangle with a square piece cut out.
// The choices are square pieces; the right one is the design itself where the gap is, the
// others are near misses (moved by part of the pattern, mirrored, turned, one colour wrong).

struct Pt {
    double x = 0, y = 0;
};

// Colours of the test's own style: blue, yellow, white and a deep blue, outlined in black.
// Their greys (about 126, 209, 255 and 62) stay apart in black and white and to colour-blind
// eyes.
const std::vector<std::string> kPalette{"#2995e9", "#fadd24", "#ffffff", "#173f8a"};
const std::vector<std::string> kColourWords{"blue", "yellow", "white", "dark blue"};

struct Elem {
    bool poly = true;
    std::vector<Pt> pts; // a polygon
    std::string shape;   // or a shape of this kind
    Pt at;
    double s = 0, r = 0;
    int colour = 0; // index into the palette
    int layer = 0;
};

// A motion from design coordinates to a picture: the square of side `side` whose top left
// corner is `from` lands on the one at `to`, turned clockwise by `turn` degrees and mirrored
// left to right first when `mirror`.
struct View {
    Pt from, to;
    double side = 0;
    int turn = 0;
    bool mirror = false;
    Pt operator()(Pt p) const {
        double x = p.x - from.x - side / 2, y = p.y - from.y - side / 2;
        if (mirror)
            x = -x;
        for (int t = 0; t < turn; t += 90) {
            const double nx = -y, ny = x;
            x = nx, y = ny;
        }
        return {to.x + side / 2 + x, to.y + side / 2 + y};
    }
    double angle(double r) const { return turn + (mirror ? -r : r); }
};

// The part of a polygon where n·p >= c.
std::vector<Pt> clipHalf(const std::vector<Pt>& poly, Pt n, double c) {
    std::vector<Pt> out;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Pt a = poly[i], b = poly[(i + 1) % poly.size()];
        const double da = n.x * a.x + n.y * a.y - c, db = n.x * b.x + n.y * b.y - c;
        if (da >= 0)
            out.push_back(a);
        if ((da >= 0) != (db >= 0)) {
            const double t = da / (da - db);
            out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
        }
    }
    return out;
}

struct Rect {
    double x0, y0, x1, y1;
};

enum class Ground { across, down, slant, checks, waves };

struct Motif {
    bool on = false;
    double step = 24;         // distance between motifs, both ways
    bool offsetRows = false;  // every other row moves half a step
    std::string shapes[2][2]; // by (row mod 2, column mod 2)
    int colours[2][2] = {};   // palette indices
    int turns[2][2] = {};     // degrees
};

struct Design {
    Ground ground = Ground::down;
    double unit = 24;        // width of the narrowest band or side of a check
    std::vector<int> bands;  // colours of the bands in one period, each `unit` wide
    std::vector<int> widths; // widths of the bands in units
    int checkCols = 2, checkRows = 2;
    std::vector<std::vector<int>> checks; // colours by (row, column) within the period
    double waveLength = 96, waveHeight = 8;
    int slant = 1; // +1: bands run down to the right, -1: down to the left
    Motif motif;

    double bandPeriod() const { return unit * std::accumulate(widths.begin(), widths.end(), 0); }
    // The smallest steps across and down after which the whole design repeats.
    Pt period() const {
        double px = unit, py = unit;
        switch (ground) {
        case Ground::down:
            px = bandPeriod();
            break;
        case Ground::across:
            py = bandPeriod();
            break;
        case Ground::slant:
            px = py = bandPeriod();
            break;
        case Ground::checks:
            px = unit * checkCols, py = unit * checkRows;
            break;
        case Ground::waves:
            px = waveLength, py = bandPeriod();
            break;
        }
        if (motif.on) {
            const double m = motif.step * 2;
            auto lcm = [](double a, double b) {
                const long x = std::lround(a), y = std::lround(b);
                return double(std::lcm(x, y));
            };
            px = lcm(px, m);
            py = lcm(py, m);
        }
        return {px, py};
    }
    int layers() const { return 1 + (motif.on ? 1 : 0); }
    bool twoWays() const {
        return ground == Ground::checks || ground == Ground::waves || ground == Ground::slant ||
               motif.on;
    }

    // Every element that shows inside `cover`, in design coordinates.
    std::vector<Elem> elems(Rect cover) const {
        std::vector<Elem> out;
        const double m = unit * 3;
        cover = {cover.x0 - m, cover.y0 - m, cover.x1 + m, cover.y1 + m};
        const std::vector<Pt> box{
            {cover.x0, cover.y0}, {cover.x1, cover.y0}, {cover.x1, cover.y1}, {cover.x0, cover.y1}};
        auto bandsAlong = [&](Pt n, double lo, double hi) {
            const double period = bandPeriod();
            for (double start = std::floor(lo / period) * period; start < hi; start += period) {
                double u = start;
                for (std::size_t i = 0; i < bands.size(); ++i) {
                    const double w = widths[i] * unit;
                    auto poly = clipHalf(clipHalf(box, n, u), {-n.x, -n.y}, -(u + w));
                    if (poly.size() >= 3)
                        out.push_back({true, poly, "", {}, 0, 0, bands[i], 0});
                    u += w;
                }
            }
        };
        switch (ground) {
        case Ground::down:
            bandsAlong({1, 0}, cover.x0, cover.x1);
            break;
        case Ground::across:
            bandsAlong({0, 1}, cover.y0, cover.y1);
            break;
        case Ground::slant:
            // u = x - slant·y: lines of equal u run down to the right (or left).
            {
                double lo = 1e9, hi = -1e9;
                for (Pt p : box) {
                    lo = std::min(lo, p.x - slant * p.y);
                    hi = std::max(hi, p.x - slant * p.y);
                }
                bandsAlong({1, double(-slant)}, lo, hi);
            }
            break;
        case Ground::checks: {
            const int i0 = int(std::floor(cover.x0 / unit)), i1 = int(std::ceil(cover.x1 / unit));
            const int j0 = int(std::floor(cover.y0 / unit)), j1 = int(std::ceil(cover.y1 / unit));
            for (int j = j0; j < j1; ++j)
                for (int i = i0; i < i1; ++i) {
                    const double x = i * unit, y = j * unit;
                    const int c = checks[((j % checkRows) + checkRows) % checkRows]
                                        [((i % checkCols) + checkCols) % checkCols];
                    out.push_back({true,
                                   {{x, y}, {x + unit, y}, {x + unit, y + unit}, {x, y + unit}},
                                   "",
                                   {},
                                   0,
                                   0,
                                   c,
                                   0});
                }
            break;
        }
        case Ground::waves: {
            const double period = bandPeriod();
            const double step = waveLength / 16;
            const double xs = std::floor(cover.x0 / waveLength) * waveLength;
            auto edge = [&](double base, bool back) {
                std::vector<Pt> pts;
                const int n = int(std::ceil((cover.x1 - xs) / step));
                for (int k = 0; k <= n; ++k) {
                    const int i = back ? n - k : k;
                    const double x = xs + i * step;
                    pts.push_back({x, base + waveHeight * std::sin(2 * M_PI * i / 16.0)});
                }
                return pts;
            };
            for (double start = std::floor(cover.y0 / period) * period - period; start < cover.y1;
                 start += period) {
                double u = start;
                for (std::size_t i = 0; i < bands.size(); ++i) {
                    const double w = widths[i] * unit;
                    auto top = edge(u, false), bottom = edge(u + w, true);
                    top.insert(top.end(), bottom.begin(), bottom.end());
                    out.push_back({true, top, "", {}, 0, 0, bands[i], 0});
                    u += w;
                }
            }
            break;
        }
        }
        if (motif.on) {
            const double st = motif.step;
            const int i0 = int(std::floor(cover.x0 / st)) - 1, i1 = int(std::ceil(cover.x1 / st));
            const int j0 = int(std::floor(cover.y0 / st)), j1 = int(std::ceil(cover.y1 / st));
            for (int j = j0; j < j1; ++j)
                for (int i = i0; i <= i1; ++i) {
                    const int rj = ((j % 2) + 2) % 2, ci = ((i % 2) + 2) % 2;
                    const double x = i * st + st / 2 + (motif.offsetRows && rj ? st / 2 : 0);
                    Elem e;
                    e.poly = false;
                    e.shape = motif.shapes[rj][ci];
                    e.at = {x, j * st + st / 2};
                    e.s = std::min(st * 0.32, 11.0);
                    e.r = motif.turns[rj][ci];
                    e.colour = motif.colours[rj][ci];
                    e.layer = 1;
                    out.push_back(e);
                }
        }
        return out;
    }
};

// Draws elements through a view, recoloured by `recolour` (palette index to index) on one
// layer (-1: every layer).
void drawElems(Drawing& d, const std::vector<Elem>& elems, const View& v,
               const std::vector<int>& recolour, int layer) {
    for (const auto& e : elems) {
        const int c = (layer < 0 || e.layer == layer) ? recolour[e.colour] : e.colour;
        if (e.poly) {
            std::vector<std::pair<double, double>> pts;
            for (Pt p : e.pts) {
                const Pt q = v(p);
                pts.push_back({q.x, q.y});
            }
            d.polygon(pts, kPalette[c], Pattern::solid, 0);
        } else {
            const Pt q = v(e.at);
            d.shape(e.shape, q.x, q.y, e.s, v.angle(e.r), kPalette[c], Pattern::solid, 1.6);
        }
    }
}

// White margins around a window, then its frame.
void frame(Drawing& d, double x, double y, double w, double h, double lw) {
    const double W = d.width(), H = d.height();
    d.rect(0, 0, W, y, "white", Pattern::solid, 0, 0);
    d.rect(0, y + h, W, H - y - h, "white", Pattern::solid, 0, 0);
    d.rect(0, 0, x, H, "white", Pattern::solid, 0, 0);
    d.rect(x + w, 0, W - x - w, H, "white", Pattern::solid, 0, 0);
    d.path({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}}, "black", lw);
}

// What a piece shows, sampled on a grid, for telling pieces apart while choosing them: the
// colour of a band, or the kind, colour and turn of a motif.
std::vector<std::string> samples(const std::vector<Elem>& elems, const View& v,
                                 const std::vector<int>& recolour, int layer, double side) {
    std::vector<std::string> out;
    constexpr int kN = 24;
    for (int j = 0; j < kN; ++j)
        for (int i = 0; i < kN; ++i) {
            const Pt p{v.to.x + (i + 0.5) * side / kN, v.to.y + (j + 0.5) * side / kN};
            std::string what = "?";
            for (const auto& e : elems) {
                const int c = (layer < 0 || e.layer == layer) ? recolour[e.colour] : e.colour;
                if (e.poly) {
                    bool in = false;
                    const auto& q = e.pts;
                    for (std::size_t a = 0, b = q.size() - 1; a < q.size(); b = a++) {
                        const Pt qa = v(q[a]), qb = v(q[b]);
                        if ((qa.y > p.y) != (qb.y > p.y) &&
                            p.x < (qb.x - qa.x) * (p.y - qa.y) / (qb.y - qa.y) + qa.x)
                            in = !in;
                    }
                    if (in)
                        what = std::to_string(c);
                } else {
                    const Pt q = v(e.at);
                    if (std::hypot(p.x - q.x, p.y - q.y) < e.s * 0.8) {
                        const int sym = fig::symmetryOf(e.shape);
                        const int turn =
                            (((int(std::lround(v.angle(e.r))) % 360) + 360) % 360) % (360 / sym);
                        what = e.shape + std::to_string(c) + "@" + std::to_string(turn);
                    }
                }
            }
            out.push_back(what);
        }
    return out;
}

double differ(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return double(n) / a.size();
}

const std::vector<std::string> kMotifShapes{"circle", "star",    "heart",  "triangle",
                                            "arrow",  "diamond", "square", "cross"};

// shrink: how much finer than its difficulty's the design's bands are (grades 7-8 at the top).
Design makeDesign(Rng& rng, int difficulty, double level, bool harder, double shrink) {
    Design d;
    // Finer designs as difficulty and level rise.
    static const double units[] = {32, 28, 24, 22, 20};
    d.unit = units[difficulty - 1] - (level >= 0.6 && difficulty >= 4 ? 2 : 0) - shrink;
    const int nColours = difficulty <= 1 ? 2 : 3;
    std::vector<int> colours = rng.sample(int(kPalette.size()), nColours);
    // Upper levels fill the ground with blue, yellow and white and put dark blue shapes on it:
    // every colour of the style at once.
    // Dark blue is kept for the shapes on top wherever there are any.
    if (harder || difficulty >= 4) {
        colours = {0, 1, 2};
        rng.shuffle(colours);
    }
    switch (difficulty) {
    case 1:
        d.ground = rng.chance(0.5) ? Ground::down : Ground::across;
        break;
    case 2:
        d.ground = std::vector<Ground>{Ground::down, Ground::across, Ground::checks}[rng.below(3)];
        break;
    case 3:
        d.ground = std::vector<Ground>{Ground::slant, Ground::waves, Ground::checks,
                                       Ground::down}[rng.below(4)];
        break;
    default:
        d.ground = std::vector<Ground>{Ground::slant, Ground::waves, Ground::checks,
                                       Ground::across}[rng.below(4)];
        break;
    }
    // Bands: a period of two to four bands, of one or two units each.
    const int nBands = difficulty <= 1             ? 2
                       : harder || difficulty >= 5 ? rng.range(3, 4)
                                                   : rng.range(2, difficulty >= 4 ? 4 : 3);
    for (int i = 0; i < nBands; ++i) {
        d.bands.push_back(colours[i % nColours]);
        d.widths.push_back(difficulty <= 1 ? 1 : rng.range(1, 2));
    }
    if (nBands >= 3 && d.bands.back() == d.bands.front())
        d.bands.back() = colours[1];
    if (difficulty == 1)
        d.widths = {1, 1}, d.unit = 32;
    d.slant = rng.chance(0.5) ? 1 : -1;
    d.waveLength = d.unit * 4;
    d.waveHeight = d.unit * 0.35;
    if (d.ground == Ground::checks) {
        d.checkCols = difficulty <= 2 ? 2 : harder ? 3 : rng.range(2, 3);
        d.checkRows = difficulty <= 3 ? 2 : harder ? 3 : rng.range(2, 3);
        d.checks.assign(d.checkRows, std::vector<int>(d.checkCols));
        for (int r = 0; r < d.checkRows; ++r)
            for (int c = 0; c < d.checkCols; ++c)
                d.checks[r][c] = colours[(r + c) % nColours];
        if (difficulty >= 4)
            d.checks[0][0] = colours[(d.checks[0][0] == colours[0]) ? 1 : 0];
    }
    // Motifs on top: from difficulty 3, and always at the hardest; they change with the row
    // and the column as the design grows harder.
    d.motif.on = difficulty >= 4 || (difficulty == 3 && rng.chance(0.5)) || harder;
    if (d.motif.on) {
        // Motifs big enough to read at a glance: one on each check, or one every two bands.
        if (d.ground == Ground::checks)
            d.unit = std::max(d.unit, 26.0);
        d.motif.step = d.ground == Ground::checks ? d.unit : d.unit * 2;
        d.motif.offsetRows = d.ground != Ground::checks && difficulty >= 4 && rng.chance(0.4);
        const auto pick = rng.sample(int(kMotifShapes.size()), 2);
        // Motif colours that stand out on every band: black on light grounds, white on dark.
        const int ink = 3, light = 2;
        const bool twoWays = difficulty >= 5 || (difficulty == 4 && (harder || rng.chance(0.5)));
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c) {
                const bool alt = twoWays ? (r + c) % 2 == 1 : c == 1;
                d.motif.shapes[r][c] = kMotifShapes[pick[alt ? 1 : 0]];
                d.motif.colours[r][c] = (r == 1 && difficulty >= 5) ? light : ink;
                d.motif.turns[r][c] = 0;
            }
        // An arrow or a heart turns from row to row: a piece that is mirrored or turned shows it.
        if (difficulty >= 4) {
            for (int c = 0; c < 2; ++c)
                if (d.motif.shapes[0][c] == "circle" || d.motif.shapes[0][c] == "square" ||
                    d.motif.shapes[0][c] == "cross" || d.motif.shapes[0][c] == "diamond")
                    d.motif.shapes[0][c] = d.motif.shapes[1][c] = c ? "arrow" : "heart";
            d.motif.turns[1][0] = d.motif.turns[1][1] = 90;
        }
        if (d.ground == Ground::checks)
            d.motif.offsetRows = false;
        // Motifs never share a colour with the band under them everywhere: keep ink or white
        // where the ground is dark or light.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                if (std::find(d.bands.begin(), d.bands.end(), d.motif.colours[r][c]) !=
                        d.bands.end() ||
                    (d.ground == Ground::checks && d.motif.colours[r][c] != ink))
                    d.motif.colours[r][c] = ink;
    }
    // Dark blue bands under dark blue motifs would hide them.
    if (d.motif.on)
        for (auto& b : d.bands)
            if (b == 3)
                b = std::find(d.bands.begin(), d.bands.end(), 0) == d.bands.end() ? 0 : 1;
    if (d.ground == Ground::checks && d.motif.on)
        for (auto& row : d.checks)
            for (auto& c : row)
                if (c == 3)
                    c = 0;
    return d;
}

std::string groundWords(const Design& d) {
    std::vector<std::string> names;
    for (int c : d.bands)
        if (std::find(names.begin(), names.end(), kColourWords[c]) == names.end())
            names.push_back(kColourWords[c]);
    std::string cs;
    for (std::size_t i = 0; i < names.size(); ++i)
        cs += (i ? (i + 1 == names.size() ? " and " : ", ") : "") + names[i];
    switch (d.ground) {
    case Ground::down:
        return "The " + cs + " stripes run up and down and repeat across the picture.";
    case Ground::across:
        return "The " + cs + " stripes run from side to side and repeat down the picture.";
    case Ground::slant:
        return "The " + cs + " stripes slant the same way all over and repeat.";
    case Ground::checks:
        return "The squares repeat in the same order along every row and down every column.";
    case Ground::waves:
        return "The " + cs + " waves rise and fall the same way all across the picture.";
    }
    return "";
}

// A wrong piece: where it comes from and how it is changed.
struct Miss {
    Pt shift;
    int turn = 0;
    bool mirror = false;
    std::vector<int> recolour{0, 1, 2, 3};
    int layer = -1;
    std::string why; // why a child might pick it, and why it is wrong
};

class PatternCompletionGenerator : public SectionGenerator {
public:
    std::string key() const override { return "pattern_completion"; }
    int version() const override { return 7; }
    SectionInfo info(const PackContext& pack) const override {
        return {"Pattern Completion", Battery::nonverbal,
                "Look at the big picture. A piece is missing. Find the piece that fits the empty "
                "space.",
                "Seeing a whole design and continuing it into a gap, without words."};
    }
    // Homed by grade: packs two or more grades apart never ask the same question.
    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        return kit::homedItem(
            pack, seed, [&](std::uint64_t s) { return makeOne(pack, difficulty, s); },
            kit::kEveryGrade);
    }

private:
    Generated makeOne(const PackContext& pack, int difficulty, std::uint64_t seed) const {
        Rng rng(seed);
        const double level = fig::levelOf(pack);
        const auto family = difficulty::familyOf(pack);
        const bool middle = family == difficulty::Family::middle;
        // Upper levels carry one more layer of design at the top difficulties. Grades 7-8 start
        // two difficulties up, with every layer, and their top designs are finer still.
        const bool harder = (difficulty >= 4 && family != difficulty::Family::primary) || middle;
        const int de = middle ? std::min(5, difficulty + 2) : difficulty;
        static const double kShrink[5] = {0, 0, 2, 3, 4};
        const double shrink = middle ? kShrink[difficulty - 1] : 0;
        // A repeat no wider than a third of the picture, so two whole ones show around the gap.
        Design des = makeDesign(rng, de, level, harder, shrink);
        for (int guard = 0; guard < 40 && (des.period().x > 108 || des.period().y > 108); ++guard)
            des = makeDesign(rng, de, level, harder, shrink);
        const Pt per = des.period();
        // The big rectangle shows at least two whole repeats each way around the gap.
        const double W = 288, H = std::max(208.0, per.y * 2 + 16);
        const double side = de <= 2 ? 72 : de == 3 ? 64 : 56;
        const double pad = 6;
        // The gap lies inside, away from the edges, at a whole number of pixels.
        const double hx = 16 + rng.below(int(W - side - 32)),
                     hy = 16 + rng.below(int(H - side - 32));
        const auto elems = des.elems({0, 0, W, H});
        const std::vector<int> same{0, 1, 2, 3};

        Drawing stem(W + 2 * pad, H + 2 * pad);
        drawElems(stem, elems, View{{0, 0}, {pad, pad}, W, 0, false}, same, -1);
        frame(stem, pad, pad, W, H, 2.5);
        stem.rect(pad + hx, pad + hy, side, side, "white", Pattern::solid, 0, 2.5, true);

        // Pieces: the right one, then near misses, hardest first as difficulty rises.
        const double ppad = 4;
        auto pieceView = [&](const Miss& m) {
            return View{{hx + m.shift.x, hy + m.shift.y}, {ppad, ppad}, side, m.turn, m.mirror};
        };
        auto pieceElems = [&](const Miss& m) {
            const View v = pieceView(m);
            return des.elems({v.from.x, v.from.y, v.from.x + side, v.from.y + side});
        };
        const double u = des.unit;
        std::vector<Miss> misses;
        const bool fine = de >= 4;
        auto addShift = [&](double dx, double dy, const std::string& why) {
            Miss m;
            m.shift = {dx, dy};
            m.why = why;
            misses.push_back(m);
        };
        // The swap of two colours that the design shows.
        std::vector<int> shown;
        for (int c : des.bands)
            if (std::find(shown.begin(), shown.end(), c) == shown.end())
                shown.push_back(c);
        if (des.ground == Ground::checks)
            for (const auto& row : des.checks)
                for (int c : row)
                    if (std::find(shown.begin(), shown.end(), c) == shown.end())
                        shown.push_back(c);
        auto swapColours = [&](int layer, const std::string& why) {
            Miss m;
            const int a = shown[rng.below(shown.size())];
            int b = a;
            while (b == a)
                b = shown.size() > 1 && rng.chance(0.7) ? shown[rng.below(shown.size())]
                                                        : int(rng.below(kPalette.size()));
            std::swap(m.recolour[a], m.recolour[b]);
            m.layer = layer;
            m.why = why;
            misses.push_back(m);
        };
        auto turned = [&](int turn, bool mirror, const std::string& why) {
            Miss m;
            m.turn = turn;
            m.mirror = mirror;
            m.why = why;
            misses.push_back(m);
        };
        // The hardest pieces for grades 7-8 sit half a band off, where only the edges tell.
        if (middle && difficulty >= 4) {
            addShift(u / 2, 0, "A piece moved over by half a band does not line up.");
            addShift(0, u / 2, "A piece moved down by half a band does not line up.");
        }
        if (fine) {
            addShift(u, 0,
                     "A piece moved over by one band does not line up with the edges of the gap.");
            addShift(
                0, u,
                "A piece moved down by one row does not line up with the rows beside the gap.");
            turned(0, true, "The mirror image of the right piece points the wrong way.");
            turned(90, false, "The right pattern turned on its side runs the wrong way.");
            swapColours(des.motif.on ? 0 : -1,
                        "A piece with two colours swapped looks right at first, but its colours "
                        "are in the wrong places.");
            addShift(u, u, "A piece moved one step down and over does not line up.");
            turned(180, false, "The right pattern upside down does not line up.");
            addShift(per.x / 2, 0, "A piece from half a repeat over does not line up.");
        } else {
            addShift(per.x / 2, 0,
                     "A piece from half a repeat over has its colours in the wrong places.");
            turned(90, false, "The right pattern turned on its side runs the wrong way.");
            swapColours(
                -1, "A piece with two colours swapped does not match the colours around the gap.");
            addShift(0, per.y / 2, "A piece from half a repeat down does not line up.");
            turned(0, true, "The mirror image of the right piece does not line up.");
            addShift(u, 0,
                     "A piece moved over by one band does not line up with the edges of the gap.");
            addShift(u, u, "A piece moved one step down and over does not line up.");
        }
        // Further near misses for plain designs: a colour the design does not use, half a band
        // over, and a colour swap moved over.
        {
            Miss m;
            const int a = shown[0];
            int b = 0;
            while (std::find(shown.begin(), shown.end(), b) != shown.end() && b < 3)
                ++b;
            m.recolour[a] = b;
            m.why = "A piece with a colour the design does not have cannot fit.";
            misses.push_back(m);
        }
        addShift(u / 2, 0, "A piece moved over by half a band does not line up.");
        addShift(0, u / 2, "A piece moved down by half a band does not line up.");
        {
            Miss m = misses[std::min<std::size_t>(4, misses.size() - 1)];
            m.shift = {u, 0};
            m.why = "A piece with the colours swapped and moved over does not fit.";
            misses.push_back(m);
        }
        std::vector<Miss> chosen;
        std::vector<std::vector<std::string>> looks;
        {
            Miss right;
            looks.push_back(
                samples(pieceElems(right), pieceView(right), right.recolour, right.layer, side));
            chosen.push_back(right);
        }
        for (const auto& m : misses) {
            if (chosen.size() >= std::size_t(pack.choices))
                break;
            auto look = samples(pieceElems(m), pieceView(m), m.recolour, m.layer, side);
            // Clearly wrong, and not a copy of a piece already offered.
            bool ok = differ(look, looks[0]) >= 0.12;
            for (std::size_t i = 1; i < looks.size() && ok; ++i)
                ok = differ(look, looks[i]) >= 0.04;
            if (!ok)
                continue;
            looks.push_back(look);
            chosen.push_back(m);
        }
        fig::ItemParts parts;
        parts.key = key();
        parts.battery = info(pack).battery;
        parts.difficulty = difficulty;
        parts.stem = "Which piece fits the empty space?";
        Picture sp = stem.picture("fig/", "-stem.svg");
        parts.stemAssets.push_back(sp.name);
        parts.pictures.push_back(sp);
        for (const auto& m : chosen) {
            Drawing pd(side + 2 * ppad, side + 2 * ppad);
            drawElems(pd, pieceElems(m), pieceView(m), m.recolour, m.layer);
            frame(pd, ppad, ppad, side, side, 2);
            Picture pic = pd.picture();
            parts.choiceImages.push_back(pic.name);
            parts.choiceValues.push_back(Json{{"shift", {m.shift.x, m.shift.y}},
                                              {"turn", m.turn},
                                              {"mirror", m.mirror},
                                              {"recolour", m.recolour}});
            parts.pictures.push_back(std::move(pic));
        }
        std::string because = groundWords(des);
        if (des.motif.on)
            because += " On top, the shapes repeat in the same order along each row and down "
                       "each column.";
        because += " The right piece carries the design on, both across and down.";
        if (chosen.size() > 1)
            because += " " + chosen[1].why;
        parts.because = because;
        parts.rule = Json{{"kind", "figures"},           {"op", "design"},
                          {"window", {pad, pad, W, H}},  {"hole", {pad + hx, pad + hy, side}},
                          {"piece", {ppad, ppad, side}}, {"period", {per.x, per.y}},
                          {"layers", des.layers()},      {"twoWays", des.twoWays()}};
        parts.skills = {"pattern"};
        return fig::assemble(pack, std::move(parts), rng);
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makePatternCompletionGenerator() {
    return std::make_unique<PatternCompletionGenerator>();
}

} // namespace qv::gen
