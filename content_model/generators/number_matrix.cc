// Number matrix. Rule recorded in extra "rule" (see answer_rule.h):
//   {"kind":"matrix","rows":[[a,b,c],[a,b,c],[a,b,null]],"values":[value of each choice],
//    "rowRule":R,"answerValue":N}
//   Every finished row follows the row rule R: "step" (each row goes up by one step, the same
//   step in every row), "sum" (c = a + b), "product" (c = a × b) or "total" (every row adds up
//   to the same number). The right choice's value finishes the last row by R. A grid is kept only
//   when no other of these rules fits every finished row but finishes the last row differently.
// Older levels' hardest grids follow one rule the whole grid through, recorded as
//   {"kind":"grid2","rows":[[a,b,c],[a,b,c],[a,b,null]],"values":[...],"across":K,
//    "answerValue":N}
//   K is "shift" (each row the top row with one number added), "scale" (each row the top row
//   times a number) or "chain" (along every row, times "times" then add "plus"). No full row or
//   column is a run of one step or one factor, so the last row alone does not give the answer,
//   and no wrong choice fits any rule read along the rows or down the columns.
#include "content_model/generators/number_matrix.h"

#include "content_model/generators/section_kit.h"

#include <algorithm>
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

// oneStep: only the rules of one step (a run, the first two added, multiplied or taken apart).
bool linesFitARule(const std::vector<Row>& ls, bool oneStep) {
    auto all = [&](auto ok) { return std::all_of(ls.begin(), ls.end(), ok); };
    auto same = [&](auto of) { return all([&](const Row& l) { return of(l) == of(ls[0]); }); };
    const Row& f = ls[0];
    bool chain = false;
    if (f[1] != f[0] && (f[2] - f[1]) % (f[1] - f[0]) == 0) {
        const int m = (f[2] - f[1]) / (f[1] - f[0]), k = f[1] - m * f[0];
        chain = all([&](const Row& l) { return l[1] == m * l[0] + k && l[2] == m * l[1] + k; });
    }
    const bool plain = all(evenSteps) || all(evenFactor) ||
                       all([](const Row& l) { return l[2] == l[0] + l[1]; }) ||
                       all([](const Row& l) { return l[2] == l[0] * l[1]; }) ||
                       all([](const Row& l) { return l[2] == l[0] - l[1]; });
    if (oneStep || plain)
        return plain;
    return same([](const Row& l) { return l[0] + l[1] + l[2]; }) ||
           same([](const Row& l) { return l[2] - l[0] - l[1]; }) ||
           same([](const Row& l) { return l[2] - l[0] * l[1]; }) || all([&](const Row& l) {
               return l[1] - f[1] == l[0] - f[0] && l[2] - f[2] == l[0] - f[0];
           }) ||
           all([&](const Row& l) {
               return l[1] * f[0] == l[0] * f[1] && l[2] * f[0] == l[0] * f[2];
           }) ||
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
std::vector<int> wrongChoices(const std::vector<Row>& rows, int answer, std::vector<int> tempting,
                              std::size_t count, Rng& rng) {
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
            if (out.size() < count && v >= 0 && used.insert(v).second && !fitsARule(rows, v))
                out.push_back(v);
    return out;
}

// ---- two-rule grids: the whole grid follows a rule both ways, and no line alone shows it.
//   "shift": each row is the top row with one number added (each column the first column with
//            one number added): the answer is the top row's last number moved like the row.
//   "scale": each row is the top row times a number.
//   "chain": along every row, times one number then add another, the same in every row.

struct Grid2 {
    std::vector<Row> rows; // rows[2][2] is the answer
    std::string kind;
    int m = 0, k = 0; // chain: times m, then add k
    int answer = 0;
};

std::vector<Grid2> twoRuleCandidates(const PackContext& pack, int d) {
    const double f = kit::levelFraction(pack);
    const bool older = f > 0.6;
    const std::string kind = d == 4 ? (older ? "scale" : "shift") : (older ? "chain" : "scale");
    Rng rng(Rng::mix(static_cast<std::uint64_t>(d), "number_matrix/two/" + pack.level));
    std::vector<Grid2> out;
    std::set<std::vector<Row>> seen;
    for (int attempt = 0; attempt < 4000 && out.size() < 60; ++attempt) {
        Grid2 g;
        g.kind = kind;
        if (kind == "shift") {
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
        } else {
            g.m = rng.range(2, 3);
            g.k = rng.pick(std::vector<int>{-5, -3, -2, -1, 1, 2, 3, 4, 5});
            std::set<int> firsts;
            for (int r = 0; r < 3; ++r) {
                const int a = rng.range(1, 9);
                const int b = g.m * a + g.k, c = g.m * b + g.k;
                if (!firsts.insert(a).second || b < 0 || c < 0)
                    break;
                g.rows.push_back({a, b, c});
            }
            if (g.rows.size() < 3)
                continue;
        }
        g.answer = g.rows[2][2];
        if (g.answer > (older ? 300 : 200) || !seen.insert(g.rows).second)
            continue;
        // No line alone, and no one-step rule, may give the answer: the full lines must not be
        // runs of one step or one factor, either way.
        std::vector<Row> full(g.rows.begin(), g.rows.end() - 1);
        std::vector<Row> cols;
        for (int c = 0; c < 2; ++c)
            cols.push_back({g.rows[0][c], g.rows[1][c], g.rows[2][c]});
        bool plain = fitsARule(g.rows, g.answer, true);
        for (const auto& lines : {full, cols})
            plain = plain || std::any_of(lines.begin(), lines.end(), evenSteps) ||
                    std::any_of(lines.begin(), lines.end(), evenFactor);
        if (!plain)
            out.push_back(g);
    }
    return out;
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
    const std::vector<int> wrong = wrongChoices(g.rows, g.answer, tempting, pack.choices - 1, rng);

    Generated out;
    Item& item = out.item =
        kit::startItem(pack, key, kit::numberBattery(pack), d, {"number rules", "two rules"});
    std::string stem;
    Json rows = Json::array();
    for (int r = 0; r < 3; ++r) {
        const Row& row = g.rows[r];
        stem += n(row[0]) + "   " + n(row[1]) + "   " + (r < 2 ? n(row[2]) + "\n" : "?");
        rows.push_back(r < 2 ? Json{row[0], row[1], row[2]} : Json{row[0], row[1], nullptr});
    }
    item.stem.text = stem;
    Json values;
    const std::string letter = kit::placeChoices(item, {n(g.answer), "", g.answer},
                                                 kit::asNumberChoices(wrong), rng, &values);
    std::string how;
    if (g.kind == "shift") {
        const int by = a - top[0];
        how = "Each row is the top row with the same number added to every place: the last row "
              "adds " +
              n(by) + " (" + n(top[0]) + " + " + n(by) + " = " + n(a) + ", " + n(top[1]) + " + " +
              n(by) + " = " + n(b) + "). So " + n(top[2]) + " + " + n(by) + " = " + n(g.answer) +
              ". The rows do not go up by even steps, so the last row's own two numbers are not "
              "enough.";
    } else if (g.kind == "scale") {
        const int t = a / top[0];
        how = "Each row is the top row multiplied by one number: the last row is " + n(t) +
              " times the top row (" + n(top[0]) + " × " + n(t) + " = " + n(a) + ", " + n(top[1]) +
              " × " + n(t) + " = " + n(b) + "). So " + n(top[2]) + " × " + n(t) + " = " +
              n(g.answer) + ".";
    } else {
        const std::string plus = g.k >= 0 ? " + " + n(g.k) : " − " + n(-g.k);
        how = "Along every row each number is the one before times " + n(g.m) + plus + ": " +
              n(top[0]) + " × " + n(g.m) + plus + " = " + n(top[1]) + ", " + n(top[1]) + " × " +
              n(g.m) + plus + " = " + n(top[2]) + ". So " + n(b) + " × " + n(g.m) + plus + " = " +
              n(g.answer) + ".";
    }
    item.explanation.text = kit::explain(how, letter);
    Json rule{{"kind", "grid2"}, {"rows", rows}, {"across", g.kind}};
    if (g.kind == "chain")
        rule["times"] = g.m, rule["plus"] = g.k;
    rule["values"] = values;
    rule["answerValue"] = g.answer;
    item.extra["rule"] = rule;
    return out;
}

class NumberMatrix : public SectionGenerator {
public:
    std::string key() const override { return "number_matrix"; }
    int version() const override { return 3; }

    SectionInfo info(const PackContext& pack) const override {
        return {"Number Matrix", kit::numberBattery(pack),
                "The numbers in the grid follow a rule along the rows or down the columns. Find "
                "the rule, then choose the number that belongs where the question mark is.",
                "Finding a rule that holds across rows of numbers and using it to fill a gap."};
    }

    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const int d = std::clamp(difficulty, 1, 5);
        // Grades 4 and up: the two hardest difficulties need a rule across and a rule down.
        if (d >= 4 && kit::levelFraction(pack) > 0.3)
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
