// Number matrix. Grade 3's grids record their rule in extra "rule" (see answer_rule.h):
//   {"kind":"matrix","rows":[[a,b,c],[a,b,c],[a,b,null]],"values":[value of each choice],
//    "rowRule":R,"answerValue":N}
//   Every finished row follows the row rule R: "step" (each row goes up by one step, the same
//   step in every row), "sum" (c = a + b), "product" (c = a × b) or "total" (every row adds up
//   to the same number). The right choice's value finishes the last row by R. A grid is kept only
//   when no other of these rules fits every finished row but finishes the last row differently.
// Grids of grade 4 and up follow one rule the whole grid through, recorded as
//   {"kind":"grid","rows":[[a,b,c],[a,b,c],[a,b,null]],"values":[...],"across":K,
//    "answerValue":N}
//   for rules of one step: K is "own step" (each row goes up by a step of its own), "own factor"
//   (each row multiplies by a number of its own, possibly a ratio such as 3 to 2) or
//   "down product" (down every column the top two multiplied give the bottom one); and as
//   {"kind":"grid2",...} with the same fields for rules of two parts: K is "shift" (each row the
//   top row with one number added), "scale" (each row the top row times a number), "chain"
//   (along every row, times "times" then add "plus") or "product plus" (in every row the first
//   two multiplied, then "plus" added). For those no full row or column is a run of one step or
//   one factor, so the last row alone does not give the answer. No wrong choice fits any rule
//   read along the rows or down the columns.
#include "content_model/generators/number_matrix.h"

#include "content_model/generators/section_kit.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>
#include <set>

namespace qv::gen {
namespace {

std::string n(int v) {
    return std::to_string(v);
}

using Row = std::vector<int>;

const std::vector<std::string> kRules{"step", "sum", "product", "total"};

bool rowFits(const std::string& rule, const Row& r, int total, int step) {
    if (rule == "step")
        return r[1] - r[0] == step && r[2] - r[1] == step;
    if (rule == "sum")
        return r[2] == r[0] + r[1];
    if (rule == "product")
        return r[2] == r[0] * r[1];
    return r[0] + r[1] + r[2] == total;
}

int finish(const std::string& rule, int a, int b, int total) {
    if (rule == "step")
        return 2 * b - a; // a and b are one step apart
    if (rule == "sum")
        return a + b;
    if (rule == "product")
        return a * b;
    return total - a - b;
}

struct Grid {
    std::vector<Row> rows; // the last row's third cell is the answer
    std::string rule;
    int answer = 0;
};

// Whether the finished rows leave exactly one answer over all row rules.
bool pinnedDown(const Grid& g) {
    const int total = g.rows[0][0] + g.rows[0][1] + g.rows[0][2];
    const int step = g.rows[0][1] - g.rows[0][0];
    for (const auto& other : kRules) {
        bool fits = true;
        for (std::size_t i = 0; i + 1 < g.rows.size(); ++i)
            fits = fits && rowFits(other, g.rows[i], total, step);
        if (fits && finish(other, g.rows.back()[0], g.rows.back()[1], total) != g.answer)
            return false;
    }
    return true;
}

std::vector<Grid> candidates(const PackContext& pack, int d) {
    const double f = kit::levelFraction(pack);
    const int top = static_cast<int>(9 + 12 * f);
    // One row rule per difficulty; older levels get bigger numbers.
    static const char* kByDifficulty[5] = {"step", "sum", "step", "product", "total"};
    const std::string rule = kByDifficulty[d - 1];
    Rng rng(Rng::mix(static_cast<std::uint64_t>(d), "number_matrix/" + pack.level));
    std::vector<Grid> out;
    for (int attempt = 0; attempt < 400 && out.size() < 60; ++attempt) {
        Grid g;
        g.rule = rule;
        const int total = rng.range(12, 20 + static_cast<int>(30 * f));
        const int step = d == 1 ? rng.range(1, 4) : rng.range(5, 9 + static_cast<int>(6 * f));
        bool ok = true;
        for (int r = 0; r < 3; ++r) {
            int a = rng.range(1, top), b = rng.range(1, top);
            if (rule == "step") {
                a = rng.range(1, d == 1 ? top : 3 * top);
                b = a + step;
            } else if (rule == "product") {
                a = rng.range(2, 5 + static_cast<int>(4 * f));
                b = rng.range(2, 9);
            } else if (rule == "total") {
                a = rng.range(1, total / 2);
                b = rng.range(1, total - a - 1);
            }
            const int c = finish(rule, a, b, total);
            ok = ok && c >= 0;
            g.rows.push_back({a, b, c});
        }
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j)
                ok = ok && g.rows[i] != g.rows[j];
        g.answer = g.rows[2][2];
        if (ok && pinnedDown(g))
            out.push_back(g);
    }
    return out;
}

std::string ruleWords(const std::string& rule, const Grid& g) {
    const Row& last = g.rows.back();
    const int a = last[0], b = last[1];
    if (rule == "step")
        return "In every row the numbers go up by the same step. " + n(b) + " + " + n(b - a) +
               " = " + n(g.answer) + ".";
    if (rule == "sum")
        return "In each row the first two numbers add up to the third. " + n(a) + " + " + n(b) +
               " = " + n(g.answer) + ".";
    if (rule == "product")
        return "In each row the first two numbers multiplied give the third. " + n(a) + " × " +
               n(b) + " = " + n(g.answer) + ".";
    const int total = g.rows[0][0] + g.rows[0][1] + g.rows[0][2];
    return "Every row adds up to " + n(total) + ". " + n(total) + " − " + n(a) + " − " + n(b) +
           " = " + n(g.answer) + ".";
}

// ---- whether a value in the question mark's place fits a rule a child could read along the
// rows or down the columns; a wrong choice must fit none.

bool evenSteps(const std::vector<int>& l) {
    return l[1] - l[0] == l[2] - l[1];
}
bool evenFactor(const std::vector<int>& l) {
    return l[0] != 0 && l[1] != 0 && l[1] * l[1] == l[0] * l[2];
}

// oneStep: only the rules of one step (a run, a run of one factor, the first two added,
// multiplied or taken apart).
bool linesFitARule(const std::vector<Row>& ls, bool oneStep) {
    auto all = [&](auto ok) { return std::all_of(ls.begin(), ls.end(), ok); };
    auto same = [&](auto of) { return all([&](const Row& l) { return of(l) == of(ls[0]); }); };
    const Row& f = ls[0];
    const bool plain = all(evenSteps) || all(evenFactor) ||
                       all([](const Row& l) { return l[2] == l[0] + l[1]; }) ||
                       all([](const Row& l) { return l[2] == l[0] * l[1]; }) ||
                       all([](const Row& l) { return l[2] == l[0] - l[1]; });
    if (oneStep || plain)
        return plain;
    // Times m, then add k, along every line; m read from the first line may be a fraction.
    bool chain = false;
    if (f[1] != f[0]) {
        const double m = double(f[2] - f[1]) / (f[1] - f[0]), k = f[1] - m * f[0];
        auto close = [](double a, double b) { return std::abs(a - b) < 1e-9; };
        chain = all(
            [&](const Row& l) { return close(l[1], m * l[0] + k) && close(l[2], m * l[1] + k); });
    }
    return same([](const Row& l) { return l[0] + l[1] + l[2]; }) ||
           same([](const Row& l) { return l[2] - l[0] - l[1]; }) ||
           same([](const Row& l) { return l[2] - l[0] * l[1]; }) || all([&](const Row& l) {
               return l[1] - f[1] == l[0] - f[0] && l[2] - f[2] == l[0] - f[0];
           }) ||
           (f[0] != 0 && all([&](const Row& l) {
                return l[1] * f[0] == l[0] * f[1] && l[2] * f[0] == l[0] * f[2];
            })) ||
           chain;
}

bool fitsARule(std::vector<Row> rows, int value, bool oneStep = false) {
    rows.back().back() = value;
    std::vector<Row> cols(3, Row(3));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            cols[c][r] = rows[r][c];
    return linesFitARule(rows, oneStep) || linesFitARule(cols, oneStep);
}

// Wrong choices that fit no reading of the grid: the tempting slips first, then numbers near.
// Negative choices only where the grid itself goes below zero.
std::vector<int> wrongChoices(const std::vector<Row>& rows, int answer, std::vector<int> tempting,
                              std::size_t count, Rng& rng, bool negatives = false) {
    std::vector<int> near;
    for (int k : {1, 2, 3, 4, 5, 6, 8, 10, 12})
        for (int sign : {1, -1})
            near.push_back(answer + sign * k);
    rng.shuffle(tempting);
    rng.shuffle(near);
    std::vector<int> out;
    std::set<int> used{answer};
    for (const auto& list : {tempting, near})
        for (int v : list)
            if (out.size() < count && (negatives || v >= 0) && used.insert(v).second &&
                !fitsARule(rows, v))
                out.push_back(v);
    return out;
}

// A number as the grid shows it, with a true minus sign.
std::string shown(int v) {
    return v < 0 ? "\u2212" + n(-v) : n(v);
}

// ---- grids of grade 4 and up: one rule the whole grid through, each a step past the grids of
// grade 3 (which follow one row rule the same in every row).
//   "own step":     each row goes up by a step of its own.
//   "own factor":   each row multiplies by a number of its own, from grade 6 some by a ratio
//                   such as 3 to 2 (4, 6, 9).
//   "down product": down every column the top two numbers multiplied give the bottom one.
//   "shift":        each row is the top row with one number added (each column the first
//                   column with one number added): the answer is the top row's last number
//                   moved like the row.
//   "scale":        each row is the top row times a number.
//   "chain":        along every row, times one number then add another, the same in every row;
//                   from grade 6 taking away and going below zero, at the top a negative times.
//   "product plus": in every row the first two multiplied, then one number added or taken away.
// The rules of two parts are kept only when no line alone and no one-step rule gives the answer.

struct Grid2 {
    std::vector<Row> rows; // rows[2][2] is the answer
    std::string kind;
    int m = 0, k = 0; // chain: times m, then add k; product plus: add k
    int answer = 0;
};

// The kind of grid at each difficulty: grades 4-5, then grades 6-8.
const char* kindFor(bool older, int d) {
    static const char* kYounger[5] = {"own step", "shift", "down product", "scale", "chain"};
    static const char* kOlder[5] = {"own factor", "scale", "chain", "product plus", "chain"};
    return (older ? kOlder : kYounger)[d - 1];
}

bool twoParts(const std::string& kind) {
    return kind != "own step" && kind != "own factor" && kind != "down product";
}

bool anyNegative(const std::vector<Row>& rows, bool withAnswer) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (rows[r][c] < 0 && (withAnswer || r < 2 || c < 2))
                return true;
    return false;
}

// One grid of a kind, or none when the draw does not make a good one.
std::optional<Grid2> drawGrid(const std::string& kind, bool older, int d, double f, Rng& rng) {
    Grid2 g;
    g.kind = kind;
    if (kind == "own step") {
        std::set<int> steps, starts;
        for (int r = 0; r < 3; ++r) {
            const int a = rng.range(1, 40), s = rng.range(2, 10 + static_cast<int>(3 * f));
            if (!steps.insert(s).second || !starts.insert(a).second)
                return std::nullopt;
            g.rows.push_back({a, a + s, a + 2 * s});
        }
    } else if (kind == "own factor") {
        // Factors p/q; the first number is a multiple of q² so every number is whole.
        static const std::vector<std::pair<int, int>> kFactors{{2, 1}, {3, 1}, {4, 1}, {5, 1},
                                                               {3, 2}, {5, 2}, {4, 3}};
        std::set<std::pair<int, int>> used;
        bool ratio = false;
        for (int r = 0; r < 3; ++r) {
            const auto [p, q] = rng.pick(kFactors);
            if (!used.insert({p, q}).second)
                return std::nullopt;
            ratio = ratio || q > 1;
            const int most = 200 / (p * p);
            if (most < 1)
                return std::nullopt;
            const int u = rng.range(1, most);
            g.rows.push_back({u * q * q, u * q * p, u * p * p});
        }
        if (!ratio)
            return std::nullopt;
    } else if (kind == "down product") {
        Row top, mid, low;
        for (int c = 0; c < 3; ++c) {
            top.push_back(rng.range(2, 9));
            mid.push_back(rng.range(2, 9));
            low.push_back(top[c] * mid[c]);
        }
        g.rows = {top, mid, low};
    } else if (kind == "shift") {
        const int a = rng.range(2, 20 + static_cast<int>(30 * f));
        const int c1 = rng.range(2, 9 + static_cast<int>(6 * f));
        const int c2 = c1 + rng.range(2, 12);
        const int r1 = rng.range(3, 15 + static_cast<int>(20 * f));
        const int r2 = r1 + rng.range(2, 20);
        for (int r : {0, r1, r2})
            g.rows.push_back({a + r, a + r + c1, a + r + c2});
    } else if (kind == "scale") {
        const int a = rng.range(2, 6), b = a + rng.range(1, 5), c = b + rng.range(1, 6);
        const int t1 = rng.range(2, 4 + static_cast<int>(2 * f));
        const int t2 = t1 + rng.range(1, 3);
        for (int t : {1, t1, t2})
            g.rows.push_back({a * t, b * t, c * t});
    } else if (kind == "chain") {
        // Grades 4-5: times 2 or 3 with a small number added or taken away, never below zero.
        // Grades 6-8: times 2 to 4 then a number taken away, going below zero; at difficulty 5
        // times a negative number, so the signs swap along the row.
        const bool negativeTimes = older && d == 5;
        g.m = negativeTimes ? rng.pick(std::vector<int>{-2, -3}) : rng.range(2, older ? 4 : 3);
        g.k = older && !negativeTimes ? -rng.range(1, 9)
                                      : rng.pick(std::vector<int>{-5, -3, -2, -1, 1, 2, 3, 4, 5});
        std::set<int> firsts;
        for (int r = 0; r < 3; ++r) {
            const int a = older ? rng.range(-6, 9) : rng.range(1, 9);
            const int b = g.m * a + g.k, c = g.m * b + g.k;
            if (a == 0 || b == 0 || c == 0 || !firsts.insert(a).second ||
                (!older && (b < 0 || c < 0)))
                return std::nullopt;
            g.rows.push_back({a, b, c});
        }
        if (older && !anyNegative(g.rows, false))
            return std::nullopt;
    } else { // product plus
        g.k = rng.pick(std::vector<int>{-9, -7, -6, -5, -4, -3, -2, -1, 1, 2, 3, 4, 5, 6, 7, 9});
        std::set<int> firsts;
        for (int r = 0; r < 3; ++r) {
            const int a = rng.range(-6, 9), b = rng.range(2, 9);
            if (a == 0 || a == 1 || !firsts.insert(a).second || a * b + g.k == 0)
                return std::nullopt;
            g.rows.push_back({a, b, a * b + g.k});
        }
        if (!anyNegative(g.rows, false))
            return std::nullopt;
    }
    g.answer = g.rows[2][2];
    return g;
}

std::vector<Grid2> twoRuleCandidates(const PackContext& pack, int d) {
    const double f = kit::levelFraction(pack);
    const bool older = f > 0.6;
    const std::string kind = kindFor(older, d);
    const int most = older ? std::vector<int>{200, 300, 300, 400, 400}[d - 1]
                           : std::vector<int>{100, 150, 150, 200, 200}[d - 1];
    Rng rng(Rng::mix(static_cast<std::uint64_t>(d), "number_matrix/two/" + pack.level));
    std::vector<Grid2> out;
    std::set<std::vector<Row>> seen;
    for (int attempt = 0; attempt < 20000 && out.size() < 60; ++attempt) {
        const std::optional<Grid2> drawn = drawGrid(kind, older, d, f, rng);
        if (!drawn)
            continue;
        const Grid2& g = *drawn;
        bool small = true;
        for (const auto& row : g.rows)
            for (int v : row)
                small = small && std::abs(v) <= most;
        if (!small || !seen.insert(g.rows).second)
            continue;
        if (twoParts(kind)) {
            // No line alone, and no one-step rule, may give the answer: the full lines must not
            // be runs of one step or one factor, either way.
            std::vector<Row> full(g.rows.begin(), g.rows.end() - 1);
            std::vector<Row> cols;
            for (int c = 0; c < 2; ++c)
                cols.push_back({g.rows[0][c], g.rows[1][c], g.rows[2][c]});
            bool plain = fitsARule(g.rows, g.answer, true);
            for (const auto& lines : {full, cols})
                plain = plain || std::any_of(lines.begin(), lines.end(), evenSteps) ||
                        std::any_of(lines.begin(), lines.end(), evenFactor);
            if (plain)
                continue;
        }
        out.push_back(g);
    }
    return out;
}

std::string withSign(int k) {
    return k >= 0 ? " + " + n(k) : " − " + n(-k);
}

// How the grid's rule gives the answer, in a coach's words.
std::string howWords(const Grid2& g) {
    const Row &top = g.rows[0], &mid = g.rows[1], &last = g.rows[2];
    const int a = last[0], b = last[1];
    const std::string ans = shown(g.answer);
    if (g.kind == "own step")
        return "Each row goes up by a step of its own: the top row by " + n(top[1] - top[0]) +
               ", the middle row by " + n(mid[1] - mid[0]) + ". The last row goes from " + n(a) +
               " to " + n(b) + ", a step of " + n(b - a) + ". So " + n(b) + " + " + n(b - a) +
               " = " + ans + ".";
    if (g.kind == "own factor") {
        auto factor = [](const Row& r) {
            const int q = std::gcd(r[0], r[1]);
            const int p = r[1] / q, d = r[0] / q;
            return d == 1 ? "times " + n(p) : "times " + n(p) + ", then divided by " + n(d);
        };
        const int q = std::gcd(a, b);
        const int p = b / q, dn = a / q;
        return "Each row multiplies by a number of its own: in the top row each number is the one "
               "before " +
               factor(top) + "; in the middle row " + factor(mid) + ". The last row goes from " +
               n(a) + " to " + n(b) + ", " + factor(last) + ". So " + n(b) + " × " + n(p) +
               (dn == 1 ? "" : " ÷ " + n(dn)) + " = " + ans + ".";
    }
    if (g.kind == "down product")
        return "Down each column the top two numbers multiplied give the bottom number: " +
               n(top[0]) + " × " + n(mid[0]) + " = " + n(last[0]) + ", " + n(top[1]) + " × " +
               n(mid[1]) + " = " + n(last[1]) + ". So " + n(top[2]) + " × " + n(mid[2]) + " = " +
               ans + ".";
    if (g.kind == "shift") {
        const int by = a - top[0];
        return "Each row is the top row with the same number added to every place: the last row "
               "adds " +
               n(by) + " (" + n(top[0]) + " + " + n(by) + " = " + n(a) + ", " + n(top[1]) + " + " +
               n(by) + " = " + n(b) + "). So " + n(top[2]) + " + " + n(by) + " = " + ans +
               ". The rows do not go up by even steps, so the last row's own two numbers are not "
               "enough.";
    }
    if (g.kind == "scale") {
        const int t = a / top[0];
        return "Each row is the top row multiplied by one number: the last row is " + n(t) +
               " times the top row (" + n(top[0]) + " × " + n(t) + " = " + n(a) + ", " + n(top[1]) +
               " × " + n(t) + " = " + n(b) + "). So " + n(top[2]) + " × " + n(t) + " = " + ans +
               ".";
    }
    auto times = [](int v, int m) {
        return shown(v) + " × " + (m < 0 ? "(" + shown(m) + ")" : n(m));
    };
    if (g.kind == "chain")
        return "Along every row each number is the one before times " + shown(g.m) +
               (g.k >= 0 ? ", then add " + n(g.k) : ", then take away " + n(-g.k)) + ": " +
               times(top[0], g.m) + withSign(g.k) + " = " + shown(top[1]) + ", " +
               times(top[1], g.m) + withSign(g.k) + " = " + shown(top[2]) + ". So " +
               times(b, g.m) + withSign(g.k) + " = " + ans + ".";
    return "In every row the first two numbers multiplied, then " +
           (g.k >= 0 ? n(g.k) + " added" : n(-g.k) + " taken away") +
           ", give the third: " + times(top[1], top[0]) + withSign(g.k) + " = " + shown(top[2]) +
           ". So " + times(b, a) + withSign(g.k) + " = " + ans + ".";
}

Generated makeTwoRule(const PackContext& pack, const std::string& key, int d, std::uint64_t seed) {
    std::vector<Grid2> list = twoRuleCandidates(pack, d);
    const Grid2& g = kit::pickCandidate(list, pack, key, d, seed);
    Rng rng = kit::rngFor(seed, key);
    const Row &top = g.rows[0], &mid = g.rows[1], &last = g.rows[2];
    const int a = last[0], b = last[1];
    // Slips: the last row read as a run of one step, the row above's last step, the top row's
    // change kept from the wrong number, the answer of a neighbouring row.
    std::vector<int> tempting{2 * b - a, b + (mid[2] - mid[1]), b + (top[2] - top[1]),
                              top[2] + (b - top[1]) + 1, mid[2] + (a - mid[0])};
    if (g.kind == "chain")
        tempting.push_back(g.m * b), tempting.push_back(g.m * b - g.k);
    if (g.kind == "scale" && top[0] != 0)
        tempting.push_back(top[2] + (a - top[0]));
    if (g.kind == "down product")
        tempting.push_back(top[2] + mid[2]), tempting.push_back(last[1] + (mid[2] - mid[1]));
    if (g.kind == "own factor")
        tempting.push_back(b * (mid[1] / std::max(1, mid[0]))), tempting.push_back(b + (b - a));
    if (g.kind == "product plus")
        tempting.push_back(a * b), tempting.push_back(a * b - g.k), tempting.push_back(a + b + g.k);
    const bool negatives = anyNegative(g.rows, true);
    const std::vector<int> wrong =
        wrongChoices(g.rows, g.answer, tempting, pack.choices - 1, rng, negatives);

    Generated out;
    Item& item = out.item =
        kit::startItem(pack, key, kit::numberBattery(pack), d,
                       {"number rules", twoParts(g.kind) ? "two rules" : g.kind});
    std::string stem;
    Json rows = Json::array();
    for (int r = 0; r < 3; ++r) {
        const Row& row = g.rows[r];
        stem +=
            shown(row[0]) + "   " + shown(row[1]) + "   " + (r < 2 ? shown(row[2]) + "\n" : "?");
        rows.push_back(r < 2 ? Json{row[0], row[1], row[2]} : Json{row[0], row[1], nullptr});
    }
    item.stem.text = stem;
    std::vector<kit::ChoiceSpec> wrongSpecs;
    for (int v : wrong)
        wrongSpecs.push_back({shown(v), "", v});
    Json values;
    const std::string letter =
        kit::placeChoices(item, {shown(g.answer), "", g.answer}, wrongSpecs, rng, &values);
    item.explanation.text = kit::explain(howWords(g), letter);
    Json rule{{"kind", twoParts(g.kind) ? "grid2" : "grid"}, {"rows", rows}, {"across", g.kind}};
    if (g.kind == "chain")
        rule["times"] = g.m, rule["plus"] = g.k;
    if (g.kind == "product plus")
        rule["plus"] = g.k;
    rule["values"] = values;
    rule["answerValue"] = g.answer;
    item.extra["rule"] = rule;
    return out;
}

class NumberMatrix : public SectionGenerator {
public:
    std::string key() const override { return "number_matrix"; }
    int version() const override { return 4; }

    SectionInfo info(const PackContext& pack) const override {
        return {"Number Matrix", kit::numberBattery(pack),
                "The numbers in the grid follow a rule along the rows or down the columns. Find "
                "the rule, then choose the number that belongs where the question mark is.",
                "Finding a rule that holds across rows of numbers and using it to fill a gap."};
    }

    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const int d = std::clamp(difficulty, 1, 5);
        // Grades 4 and up: every grid follows one rule the whole grid through, a step past the
        // one row rule of grade 3.
        if (kit::levelFraction(pack) > 0.3)
            return makeTwoRule(pack, key(), d, seed);
        std::vector<Grid> list = candidates(pack, d);
        const Grid& g = kit::pickCandidate(list, pack, key(), d, seed);
        Rng rng = kit::rngFor(seed, key());
        const Row& last = g.rows.back();
        std::vector<int> near{g.answer + 1,      g.answer - 1, last[0] + last[1],
                              last[1] - last[0], g.rows[1][2], g.answer + 2};
        const std::vector<int> wrong = wrongChoices(g.rows, g.answer, near, pack.choices - 1, rng);

        Generated out;
        Item& item = out.item =
            kit::startItem(pack, key(), kit::numberBattery(pack), d, {"number rules", g.rule});
        std::string stem;
        Json rows = Json::array();
        for (std::size_t r = 0; r < g.rows.size(); ++r) {
            const bool lastRow = r + 1 == g.rows.size();
            const Row& row = g.rows[r];
            stem += n(row[0]) + "   " + n(row[1]) + "   " + (lastRow ? "?" : n(row[2]));
            if (!lastRow)
                stem += "\n";
            rows.push_back(lastRow ? Json{row[0], row[1], nullptr} : Json{row[0], row[1], row[2]});
        }
        item.stem.text = stem;
        Json values;
        const std::string letter = kit::placeChoices(item, {n(g.answer), "", g.answer},
                                                     kit::asNumberChoices(wrong), rng, &values);
        item.explanation.text = kit::explain(ruleWords(g.rule, g), letter);
        Json rule = matrixRule(rows, {});
        rule["values"] = values;
        rule["rowRule"] = g.rule;
        rule["answerValue"] = g.answer;
        item.extra["rule"] = rule;
        return out;
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makeNumberMatrixGenerator() {
    return std::make_unique<NumberMatrix>();
}

} // namespace qv::gen
