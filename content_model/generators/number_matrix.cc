// Number matrix. Rule recorded in extra "rule" (see answer_rule.h):
//   {"kind":"matrix","rows":[[a,b,c],[a,b,c],[a,b,null]],"values":[value of each choice],
//    "rowRule":R,"answerValue":N}
//   Every finished row follows the row rule R: "step" (each row goes up by one step, the same
//   step in every row), "sum" (c = a + b), "product" (c = a × b) or "total" (every row adds up
//   to the same number). The right choice's value finishes the last row by R. A grid is kept only
//   when no other of these rules fits every finished row but finishes the last row differently.
// Older levels' hardest grids need two rules at once, recorded as
//   {"kind":"grid2","rows":[[a,b,c],[a,b,c],[a,"blank",null]],"values":[...],"across":"add"|"times",
//    "answerValue":N}
//   Each row moves across by its own step (add) or factor (times), and the steps grow down the
//   grid by the same amount. The last row shows only its first number: the child finds its step
//   from the column of steps, then takes it twice across.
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

// ---- two-rule grids: a rule across each row and a rule down the grid for the rows' steps.

struct Grid2 {
    std::vector<Row> rows; // rows[2][1] is left out, rows[2][2] is the answer
    std::string across;    // "add" or "times"
    std::vector<int> steps;
    int answer = 0;
};

int apply(const std::string& across, int a, int step) {
    return across == "add" ? a + step : a * step;
}

std::vector<Grid2> twoRuleCandidates(const PackContext& pack, int d) {
    const double f = kit::levelFraction(pack);
    Rng rng(Rng::mix(static_cast<std::uint64_t>(d), "number_matrix/two/" + pack.level));
    std::vector<Grid2> out;
    std::set<std::vector<Row>> seen;
    // Difficulty 4 adds across; 5 multiplies across (grades 6-8), or adds with steps that
    // shrink through zero.
    const bool times = d == 5 && f > 0.6;
    for (int attempt = 0; attempt < 2000 && out.size() < 60; ++attempt) {
        Grid2 g;
        g.across = times ? "times" : "add";
        int s0 = 0, ds = 0;
        if (times) {
            s0 = rng.range(2, 3);
            ds = 1;
        } else if (d == 5) {
            s0 = rng.range(7, 12 + static_cast<int>(6 * f));
            ds = -rng.range(3, 6); // 9, 5, 1 or 9, 4, -1
        } else {
            s0 = rng.range(2, 5 + static_cast<int>(4 * f));
            ds = rng.range(1, 3 + static_cast<int>(3 * f));
        }
        g.steps = {s0, s0 + ds, s0 + 2 * ds};
        bool ok = g.steps[2] != 0 && g.steps[0] != g.steps[1];
        std::set<int> firsts;
        for (int r = 0; r < 3 && ok; ++r) {
            const int a = times ? rng.range(1, 4 + static_cast<int>(2 * f))
                                : rng.range(1, 10 + static_cast<int>(20 * f));
            ok = firsts.insert(a).second;
            const int b = apply(g.across, a, g.steps[r]);
            const int c = apply(g.across, b, g.steps[r]);
            ok = ok && b >= 0 && c >= 0 && c <= 300;
            g.rows.push_back({a, b, c});
        }
        if (!ok || !seen.insert(g.rows).second)
            continue;
        g.answer = g.rows[2][2];
        // Using the row above's step (one rule only) must give another number.
        if (apply(g.across, apply(g.across, g.rows[2][0], g.steps[1]), g.steps[1]) == g.answer)
            continue;
        out.push_back(g);
    }
    return out;
}

Generated makeTwoRule(const PackContext& pack, const std::string& key, int d, std::uint64_t seed) {
    std::vector<Grid2> list = twoRuleCandidates(pack, d);
    const Grid2& g = kit::pickCandidate(list, pack, key, d, seed);
    Rng rng = kit::rngFor(seed, key);
    const int a = g.rows[2][0];
    const int s = g.steps[2], before = g.steps[1];
    // Slips: the row above's step (one rule only), the step taken once, the step once too
    // often, the next step again, and an off-by-one.
    std::vector<int> near{apply(g.across, apply(g.across, a, before), before),
                          apply(g.across, a, s),
                          apply(g.across, g.answer, s),
                          apply(g.across, apply(g.across, a, 2 * s - before), 2 * s - before),
                          g.answer + 1,
                          g.answer - 1};
    const std::vector<int> wrong = kit::numberDistractors(g.answer, near, pack.choices - 1, rng);

    Generated out;
    Item& item = out.item =
        kit::startItem(pack, key, kit::numberBattery(pack), d, {"number rules", "two rules"});
    std::string stem;
    Json rows = Json::array();
    for (int r = 0; r < 3; ++r) {
        const Row& row = g.rows[r];
        if (r < 2) {
            stem += n(row[0]) + "   " + n(row[1]) + "   " + n(row[2]) + "\n";
            rows.push_back(Json{row[0], row[1], row[2]});
        } else {
            stem += n(row[0]) + "   …   ?";
            rows.push_back(Json{row[0], "blank", nullptr});
        }
    }
    item.stem.text = stem + "\nThe middle number of the last row is left out.";
    Json values;
    const std::string letter = kit::placeChoices(item, {n(g.answer), "", g.answer},
                                                 kit::asNumberChoices(wrong), rng, &values);
    const bool add = g.across == "add";
    auto stepWords = [&](int v) {
        return add ? (v < 0 ? "takes away " + n(-v) : "adds " + n(v)) : "multiplies by " + n(v);
    };
    const int grow = g.steps[1] - g.steps[0];
    const std::string down =
        add ? (grow > 0 ? "grows by " + n(grow) : "shrinks by " + n(-grow)) : "grows by 1";
    const int mid = apply(g.across, a, s);
    const int tempting = near[0];
    item.explanation.text = kit::explain(
        "Across, each row " +
            std::string(add ? "adds the same number twice"
                            : "multiplies by the same number twice") +
            ": the first row " + stepWords(g.steps[0]) + ", the second " + stepWords(g.steps[1]) +
            ". Down the grid that number " + down + ", so the last row " + stepWords(s) + ": " +
            n(a) + (add ? (s < 0 ? " − " + n(-s) : " + " + n(s)) : " × " + n(s)) + " = " + n(mid) +
            ", then " + n(mid) + (add ? (s < 0 ? " − " + n(-s) : " + " + n(s)) : " × " + n(s)) +
            " = " + n(g.answer) + ". Keeping the second row's rule gives " + n(tempting) +
            ", which misses the change down the grid.",
        letter);
    Json rule{{"kind", "grid2"}, {"rows", rows}, {"across", g.across}};
    rule["values"] = values;
    rule["answerValue"] = g.answer;
    item.extra["rule"] = rule;
    return out;
}

class NumberMatrix : public SectionGenerator {
public:
    std::string key() const override { return "number_matrix"; }
    int version() const override { return 2; }

    SectionInfo info(const PackContext& pack) const override {
        return {"Number Matrix", kit::numberBattery(pack),
                "The numbers in each row follow the same rule. Find the rule, then choose the "
                "number that belongs where the question mark is.",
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
        const std::vector<int> wrong =
            kit::numberDistractors(g.answer, near, pack.choices - 1, rng);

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
