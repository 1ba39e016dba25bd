/*
 * Checks that an item's recorded rule picks out exactly its keyed choice. checkAnswerRule reads
 * the item's "rule" object and dispatches on its kind. Arithmetic expressions, number series,
 * number grids, words, object categories and relations, and figure analogies, rows, grids and
 * classifications are worked out here; other kinds go to checkers from the included headers. Each
 * solver produces the one value its rule allows, and exactlyOne matches that value against the
 * rule's per-choice values. Figure cells are compared only after normal reduces them to what a
 * child can see. An empty string means the item passes; any other string says why it fails,
 * including errors thrown while reading the rule.
 */
#include "tools/packgen/check_rules.h"
#include "tools/packgen/check_numbers.h"
#include "tools/packgen/check_words.h"

#include "tools/packgen/check_figures.h"
#include "tools/packgen/check_levels.h"
#include "tools/packgen/check_nonverbal.h"

#include "content_model/generators/objects.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

namespace qv::packgen {
namespace {

using Pred = std::function<bool(const Json& value)>;

// Which choices satisfy a predicate over the rule's per-choice values.
std::string exactlyOne(const Json& item, const Json& values, const Pred& ok) {
    // The values array runs parallel to choices, so values[i] is the rule's value for choices[i].
    // The result is "" only when exactly one choice passes and its id equals the item's answer.
    // For example, if choices b and d both pass, the result is "choices b d all satisfy the rule".
    const Json& choices = item.at("choices");
    if (!values.is_array() || values.size() != choices.size())
        return "the rule lists no value for every choice";
    std::vector<std::string> hits;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (ok(values[i]))
            hits.push_back(choices[i].value("id", "?"));
    if (hits.empty())
        return "no choice satisfies the rule";
    if (hits.size() > 1) {
        std::string s = "choices";
        for (const auto& h : hits)
            s += " " + h;
        return s + " all satisfy the rule";
    }
    // A choice without an id is reported as "?", which never matches a real answer id.
    if (hits[0] != item.value("answer", ""))
        return "the rule gives " + hits[0] + ", the item says " + item.value("answer", "");
    return "";
}

bool near(double a, double b) {
    return std::abs(a - b) < 1e-6;
}

// ---- arithmetic

struct Parser {
    // This is a recursive-descent reader. sum handles + and −, product handles × and ÷, and
    // primary handles numbers, brackets and a leading minus. So × binds tighter than +, and
    // operators of one level fold left to right: "8 − 3 − 2" gives 3. Both the typographic signs
    // and their ASCII forms are accepted; take compares bytes, so a multibyte sign matches only as
    // a whole sequence.
    std::string s;
    std::size_t i = 0;
    // Only plain spaces are skipped; any other whitespace stops the reader.
    void skip() {
        while (i < s.size() && s[i] == ' ')
            ++i;
    }
    bool take(const std::string& t) {
        skip();
        // compare clips the length to what is left of s, so a token longer than the rest of the
        // text simply fails to match.
        if (s.compare(i, t.size(), t) == 0) {
            i += t.size();
            return true;
        }
        return false;
    }
    double primary() {
        skip();
        if (take("(")) {
            double v = sum();
            if (!take(")"))
                throw std::runtime_error("missing )");
            return v;
        }
        // Unary minus recurses into primary, so it binds tighter than ×: "−−3" gives 3 and "−(2 +
        // 1)" gives −3.
        if (take("−") || take("-"))
            return -primary();
        std::size_t start = i;
        // Only digits and dots make up a number: there is no exponent, and a sign is handled
        // above. A lone "." makes stod throw std::invalid_argument, which checkAnswerRule reports
        // as an unreadable rule.
        while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.'))
            ++i;
        if (start == i)
            throw std::runtime_error("expected a number in \"" + s + "\"");
        return std::stod(s.substr(start, i - start));
    }
    double product() {
        double v = primary();
        for (;;) {
            // Division by zero yields an infinity under IEEE doubles rather than throwing, so such
            // a result simply matches no choice.
            if (take("×") || take("*"))
                v *= primary();
            else if (take("÷") || take("/"))
                v /= primary();
            else
                return v;
        }
    }
    double sum() {
        double v = product();
        for (;;) {
            if (take("+"))
                v += product();
            else if (take("−") || take("-"))
                v -= product();
            else
                return v;
        }
    }
};

double evaluate(const std::string& expr) {
    Parser p{expr};
    double v = p.sum();
    p.skip();
    // The whole expression must be consumed: a trailing "= ?" or any other leftover text throws.
    if (p.i != expr.size())
        throw std::runtime_error("cannot read \"" + expr + "\"");
    return v;
}

// ---- number series: every rule the checker knows that fits gives its next term.

std::set<double> nextTerms(const std::vector<double>& t) {
    // Every known rule that fits adds its next term, and the caller accepts the series only when
    // exactly one value results. With fewer than three terms, no rule is tried. For 2, 4, 8, 16
    // the ratio rule gives 32. The linear rule also gives 32 (m = (8 − 4) ÷ (4 − 2) = 2, c = 4 − 2
    // × 2 = 0), and the merge below keeps a single 32.
    std::set<double> out;
    const std::size_t n = t.size();
    if (n < 3)
        return out;
    auto constant = [&](const std::vector<double>& v) {
        for (std::size_t i = 1; i < v.size(); ++i)
            if (!near(v[i], v[0]))
                return false;
        // An empty list of steps is never called constant.
        return !v.empty();
    };
    std::vector<double> d;
    for (std::size_t i = 1; i < n; ++i)
        d.push_back(t[i] - t[i - 1]);
    if (constant(d))
        out.insert(t[n - 1] + d[0]);
    bool ratioOk = true;
    std::vector<double> q;
    for (std::size_t i = 1; i < n; ++i) {
        if (near(t[i - 1], 0))
            ratioOk = false;
        else
            q.push_back(t[i] / t[i - 1]);
    }
    // A zero term makes every ratio unusable. A ratio of 1 is excluded because the series is then
    // constant, which the difference rule already covers.
    if (ratioOk && constant(q) && !near(q[0], 1))
        out.insert(t[n - 1] * q[0]);
    std::vector<double> dd;
    for (std::size_t i = 1; i < d.size(); ++i)
        dd.push_back(d[i] - d[i - 1]);
    // Second differences need two entries, so this rule needs at least four terms. A zero second
    // difference means constant steps, which are already covered. For 1, 2, 4, 7 the steps are 1,
    // 2, 3, so the next term is 7 + 3 + 1 = 11.
    if (dd.size() >= 2 && constant(dd) && !near(dd[0], 0))
        out.insert(t[n - 1] + d.back() + dd[0]);
    if (d.size() >= 3) { // alternating steps
        bool alt = true;
        for (std::size_t i = 2; i < d.size(); ++i)
            alt = alt && near(d[i], d[i - 2]);
        // The next step repeats the one two places back. For 1, 4, 6, 9, 11 the steps are 3, 2, 3,
        // 2, so the next term is 11 + 3 = 14.
        if (alt && !near(d[0], d[1]))
            out.insert(t[n - 1] + d[d.size() - 2]);
    }
    if (n >= 4) { // each term the sum of the two before
        bool fib = true;
        for (std::size_t i = 2; i < n; ++i)
            fib = fib && near(t[i], t[i - 1] + t[i - 2]);
        if (fib)
            out.insert(t[n - 1] + t[n - 2]);
    }
    if (n >= 4 && !near(t[1], t[0])) { // each term the one before times m, plus c
        // m comes from the first three terms, and the t[1] ≠ t[0] guard keeps the division
        // defined. For 2, 5, 11, 23: m = 6 ÷ 3 = 2 and c = 5 − 4 = 1, and every term fits, so the
        // next term is 2 × 23 + 1 = 47.
        const double m = (t[2] - t[1]) / (t[1] - t[0]), c = t[1] - m * t[0];
        bool fits = true;
        for (std::size_t i = 1; i < n; ++i)
            fits = fits && near(t[i], m * t[i - 1] + c);
        if (fits)
            out.insert(m * t[n - 1] + c);
    }
    if (n >= 5) // two operations in turn, each a times or a plus
        for (int mask = 0; mask < 4; ++mask) {
            // The four masks choose which of the two alternating operations is a times. p[k] holds
            // operation k's operand, learned from its first use and checked on every later use.
            const bool timesAt[2] = {(mask & 1) != 0, (mask & 2) != 0};
            std::optional<double> p[2];
            bool fits = true;
            for (std::size_t i = 0; i + 1 < n && fits; ++i) {
                const int k = static_cast<int>(i % 2);
                // A zero term cannot be divided into, so an assignment needing a times after it is
                // dropped.
                if (timesAt[k] && near(t[i], 0)) {
                    fits = false;
                    break;
                }
                const double q = timesAt[k] ? t[i + 1] / t[i] : t[i + 1] - t[i];
                if (!p[k])
                    p[k] = q;
                fits = near(*p[k], q);
            }
            // The next term comes from pair index n − 1, so its operation is (n − 1) % 2. For 2,
            // 4, 7, 14, 17 (×2, then +3), mask 1 fits, k is 0, and the next term is 17 × 2 = 34.
            const int k = static_cast<int>((n - 1) % 2);
            if (fits && p[k])
                out.insert(timesAt[k] ? t[n - 1] * *p[k] : t[n - 1] + *p[k]);
        }
    if (n >= 5) { // two interleaved series, each with a constant step
        std::vector<double> a, b;
        for (std::size_t i = 0; i < n; ++i)
            (i % 2 ? b : a).push_back(t[i]);
        auto stepOf = [&](const std::vector<double>& v) -> std::optional<double> {
            for (std::size_t i = 2; i < v.size(); ++i)
                if (!near(v[i] - v[i - 1], v[1] - v[0]))
                    return std::nullopt;
            return v.size() >= 2 ? std::optional<double>(v[1] - v[0]) : std::nullopt;
        };
        auto sa = stepOf(a), sb = stepOf(b);
        // This rule is skipped when the whole series has constant steps, because two interleaved
        // arithmetic series would then also fit. For 1, 10, 2, 20, 3: a = 1, 2, 3 with step 1, b =
        // 10, 20 with step 10, n is odd, and the next term is 20 + 10 = 30.
        if (sa && sb && !constant(d))
            out.insert(n % 2 == 0 ? a.back() + *sa : b.back() + *sb);
    }
    // Rules reached by different arithmetic may differ in the last bits only.
    std::set<double> merged;
    // The set is sorted, so nearly equal values sit next to each other. Each one within 1e-6 of
    // the last kept value is dropped.
    for (double v : out)
        if (merged.empty() || !near(*merged.rbegin(), v))
            merged.insert(v);
    return merged;
}

// ---- number grids: each full row follows one rule.

std::set<double> missingInGrid(const Json& rows) {
    // Cells that are not numbers count as missing, and the last such cell in reading order is the
    // one solved. The rules read every other cell as a number.
    std::set<double> out;
    std::vector<std::vector<std::optional<double>>> g;
    for (const auto& r : rows) {
        std::vector<std::optional<double>> row;
        for (const auto& c : r)
            row.push_back(c.is_number() ? std::optional<double>(c.get<double>()) : std::nullopt);
        g.push_back(row);
    }
    // Which row and column is missing.
    int mr = -1, mc = -1;
    for (std::size_t r = 0; r < g.size(); ++r)
        for (std::size_t c = 0; c < g[r].size(); ++c)
            if (!g[r][c])
                mr = r, mc = c;
    // A grid with no missing cell yields no value, which the caller reports as no rule fitting.
    if (mr < 0)
        return out;
    // The width is taken from the missing row and used for every row.
    const std::size_t w = g[mr].size();
    // Rule 1: the last cell of a row is the sum (or product) of the others.
    auto tryRowRule = [&](auto combine) {
        for (std::size_t r = 0; r < g.size(); ++r) {
            if (int(r) == mr)
                continue;
            double acc = *g[r][0];
            for (std::size_t c = 1; c + 1 < w; ++c)
                acc = combine(acc, *g[r][c]);
            if (!near(acc, *g[r][w - 1]))
                return;
        }
        if (std::size_t(mc) == w - 1) {
            double acc = *g[mr][0];
            for (std::size_t c = 1; c + 1 < w; ++c)
                acc = combine(acc, *g[mr][c]);
            out.insert(acc);
        }
    };
    tryRowRule([](double a, double b) { return a + b; });
    tryRowRule([](double a, double b) { return a * b; });
    // Rule 2: each row moves by one constant step (the same step in every row).
    std::optional<double> step;
    bool ok = true;
    for (std::size_t r = 0; r < g.size() && ok; ++r) {
        if (int(r) == mr)
            continue;
        for (std::size_t c = 1; c < w; ++c) {
            const double s = *g[r][c] - *g[r][c - 1];
            if (!step)
                step = s;
            else
                ok = ok && near(*step, s);
        }
    }
    if (ok && step)
        out.insert(mc > 0 ? *g[mr][mc - 1] + *step : *g[mr][mc + 1] - *step);
    // Rule 3: every row sums to the same total.
    std::optional<double> total;
    ok = true;
    for (std::size_t r = 0; r < g.size(); ++r) {
        if (int(r) == mr)
            continue;
        double s = 0;
        for (auto& v : g[r])
            s += *v;
        if (!total)
            total = s;
        else
            ok = ok && near(*total, s);
    }
    // At least three rows guarantee that two full rows agree on the total. The missing cell is the
    // total less the known cells of its row. In the grid above, both full rows sum to 10, giving
    // 10 − 8 = 2 beside the sum rule's 8, so the caller reports more than one rule.
    if (ok && total && g.size() >= 3) {
        double s = 0;
        for (auto& v : g[mr])
            s += v ? *v : 0;
        out.insert(*total - s);
    }
    return out;
}

// ---- figures

int turnSymmetry(const std::string& shape) {
    // Returns the smallest turn in degrees that leaves the shape looking the same. A value of 1
    // means any turn does, and 360 means only a full turn does, which is what any other name gets,
    // object pictures included.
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

// A cell as a child sees it: turns that change nothing, colours that do not show and copies
// beyond the five drawn are dropped.
Json normal(Json c) {
    const std::string shape = c.value("shape", "");
    const bool object = shape.rfind("obj:", 0) == 0;
    const std::string inner = object ? "" : c.value("inner", "");
    // Starting from the outer shape's turn, the loop adds that turn until the inner shape's turn
    // divides it. A square (90) holding a diamond (180) gives 180, while a square holding a
    // triangle (120) climbs to 360 and stops.
    int sym = turnSymmetry(shape);
    // The pair of outer and inner shape looks the same again only after a turn that suits both.
    for (int t = inner.empty() ? 1 : turnSymmetry(inner);
         sym != 1 && t != 1 && sym < 360 && sym % t;)
        sym = std::min(360, sym + turnSymmetry(shape));
    // A round outline does not limit the turn, so the inner shape alone decides.
    if (sym == 1 && !inner.empty())
        sym = turnSymmetry(inner);
    // The angle is first brought into 0–359 (−90 becomes 270) and then reduced by the symmetry, so
    // a square at 270 compares equal to a square at 0.
    int rot = ((c.value("rot", 0) % 360) + 360) % 360;
    c["rot"] = sym == 1 ? 0 : rot % sym;
    c["count"] = std::clamp(c.value("count", 1), 1, 5);
    if (c.value("pat", "") == "empty" || object)
        c["colour"] = "";
    if (object) {
        c["pat"] = "";
        c["inner"] = "";
    }
    return c;
}

const std::vector<std::string> kAttrs{"shape", "colour", "pat",   "size",
                                      "rot",   "count",  "inner", "mark"};

// Each attribute that differs between a and b is carried over to c. Turns and marks add the same
// change around 360 and 8, and size and count add the same difference. Any other attribute carries
// over only when c shares a's value, and then takes b's. For example, a turning 0 to 90 makes c at
// 45 become 135.
std::optional<Json> analogyTarget(const Json& a, const Json& b, const Json& c) {
    Json t = c;
    for (const auto& k : kAttrs) {
        if (a[k] == b[k])
            continue;
        if (k == "rot")
            t[k] = ((c[k].get<int>() + b[k].get<int>() - a[k].get<int>()) % 360 + 360) % 360;
        else if (k == "size" || k == "count")
            t[k] = c[k].get<int>() + b[k].get<int>() - a[k].get<int>();
        else if (k == "mark")
            t[k] = ((c[k].get<int>() + b[k].get<int>() - a[k].get<int>()) % 8 + 8) % 8;
        else if (c[k] == a[k])
            t[k] = b[k];
        else
            return std::nullopt; // the change cannot be carried over
    }
    return normal(t);
}

std::optional<Json> seriesNext(const Json& terms) {
    Json next = terms.back();
    const std::size_t n = terms.size();
    for (const auto& k : kAttrs) {
        bool found = false;
        // A numeric attribute is first tried with constant steps, counted around 360 for turns and
        // 8 for marks. If that fails, it falls through to the repeat test below.
        if (terms[0][k].is_number()) {
            const int mod = k == "rot" ? 360 : k == "mark" ? 8 : 0;
            auto diff = [&](std::size_t i) {
                int d = terms[i][k].get<int>() - terms[i - 1][k].get<int>();
                return mod ? ((d % mod) + mod) % mod : d;
            };
            bool constant = true;
            for (std::size_t i = 2; i < n; ++i)
                constant = constant && diff(i) == diff(1);
            if (constant) {
                // An unchanging value stays as it is (a missing dot is -1).
                int v = terms[n - 1][k].get<int>() + diff(1);
                // A zero step keeps the value untouched, so −1 is not wrapped to 7 by the modulus.
                next[k] = diff(1) == 0 ? terms[n - 1][k].get<int>()
                          : mod        ? ((v % mod) + mod) % mod
                                       : v;
                found = true;
            }
        }
        // Periods of 1 to 3, each shorter than the row, are tried. red, blue, red, blue fails
        // period 1 and fits period 2, so the next value is terms[n − 2], red.
        for (std::size_t p = 1; !found && p <= 3 && p < n; ++p) {
            bool periodic = true;
            for (std::size_t i = p; i < n; ++i)
                periodic = periodic && terms[i][k] == terms[i - p][k];
            if (periodic) {
                next[k] = terms[n - p][k];
                found = true;
            }
        }
        if (!found)
            return std::nullopt;
    }
    return normal(next);
}

// The missing cell is null, and the last null in reading order is the one used. The result is
// built attribute by attribute; any attribute no rule settles makes the whole grid unsolved.
std::optional<Json> gridMissing(const Json& rows) {
    const std::size_t n = rows.size();
    std::size_t mr = 0, mc = 0;
    for (std::size_t r = 0; r < n; ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            if (rows[r][c].is_null())
                mr = r, mc = c;
    Json t = Json::object();
    if (n == 2 && rows[0].size() == 2 && rows[1].size() == 2) {
        // A 2 × 2 box: what stays the same along the full row stays along the missing row,
        // what stays the same down the full column stays down the missing column.
        const std::size_t o = 1 - mr, oc = 1 - mc;
        for (const auto& k : kAttrs) {
            const Json &a = rows[o][oc], &b = rows[o][mc], &c = rows[mr][oc];
            if (a[k] == b[k])
                t[k] = c[k];
            else if (a[k] == c[k])
                t[k] = b[k];
            else
                return std::nullopt;
        }
        return normal(t);
    }
    for (const auto& k : kAttrs) {
        std::set<std::string> col, row;
        for (std::size_t r = 0; r < n; ++r)
            if (r != mr)
                col.insert(rows[r][mc][k].dump());
        for (std::size_t c = 0; c < rows[mr].size(); ++c)
            if (c != mc)
                row.insert(rows[mr][c][k].dump());
        if (col.size() == 1)
            t[k] = Json::parse(*col.begin());
        else if (row.size() == 1 && n == 2)
            t[k] = Json::parse(*row.begin());
        else if (row.size() == 1 && n > 2)
            t[k] = Json::parse(*row.begin());
        else if (const auto s = turnSteps(rows); k == "rot" && s) {
            // The picture turns by one angle from each picture to the next along a row.
            const int left = mc > 0 ? rows[mr][mc - 1].value("rot", 0) : 0;
            const int above = mr > 0 ? rows[mr - 1][mc].value("rot", 0) : 0;
            // The turn continues from the left neighbour by the step along rows. In the first
            // column, it continues from the cell above by the step down columns.
            t[k] = mc > 0 ? (left + s->first) % 360 : (above + s->second) % 360;
        } else {
            // Each full row holds the same set of values: the missing one completes it.
            std::multiset<std::string> full;
            // The first full row, row 1 when row 0 holds the gap, sets the multiset. Each value
            // already in the missing row is removed from it, and exactly one value must remain.
            for (std::size_t c = 0; c < rows[0].size(); ++c)
                full.insert(rows[mr == 0 ? 1 : 0][c][k].dump());
            for (std::size_t c = 0; c < rows[mr].size(); ++c)
                if (c != mc) {
                    auto it = full.find(rows[mr][c][k].dump());
                    if (it == full.end())
                        return std::nullopt;
                    full.erase(it);
                }
            if (full.size() != 1)
                return std::nullopt;
            t[k] = Json::parse(*full.begin());
        }
    }
    return normal(t);
}

// Any field name other than the four listed reads the colour.
const std::string& field(const gen::ObjectInfo& o, const std::string& f) {
    if (f == "category")
        return o.category;
    if (f == "habitat")
        return o.habitat;
    if (f == "use")
        return o.use;
    if (f == "material")
        return o.material;
    return o.colour;
}

} // namespace

Json normalFigureCell(const Json& cell) {
    return normal(cell);
}

// Turns are read after normal, so the steps are ones a child can see. Each pair of horizontally
// and of vertically adjacent pictures adds its turn, and non-object cells are skipped. Rows at 0,
// 90, 180 over 90, 180, 270 give (90, 90). A square at 0, 90, 180 normalises to 0 each time, so it
// gives none.
std::optional<std::pair<int, int>> turnSteps(const Json& rows) {
    std::set<int> along, down;
    const auto rotOf = [](const Json& c) { return normal(c).value("rot", 0); };
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (!rows[r][c].is_object())
                continue;
            if (c + 1 < rows[r].size() && rows[r][c + 1].is_object())
                along.insert(((rotOf(rows[r][c + 1]) - rotOf(rows[r][c])) % 360 + 360) % 360);
            if (r + 1 < rows.size() && c < rows[r + 1].size() && rows[r + 1][c].is_object())
                down.insert(((rotOf(rows[r + 1][c]) - rotOf(rows[r][c])) % 360 + 360) % 360);
        }
    if (along.size() != 1 || down.size() != 1 || *along.begin() == 0 || *down.begin() == 0)
        return std::nullopt;
    return std::pair{*along.begin(), *down.begin()};
}

std::string checkAnswerRule(const Json& item) {
    if (!item.contains("rule"))
        return "the item records no rule";
    const Json& rule = item["rule"];
    const std::string kind = rule.value("kind", "");
    // A missing "values" field becomes null, which exactlyOne reports as no value for every
    // choice.
    const Json values = rule.value("values", Json());
    // Missing or mistyped fields make at() and get() throw, and the catch below turns the error
    // into a failure message.
    try {
        if (kind == "number") {
            const double want = evaluate(rule.at("expr"));
            return exactlyOne(item, values, [&](const Json& v) {
                return v.is_number() && near(v.get<double>(), want);
            });
        }
        if (kind == "series") {
            std::vector<double> terms = rule.at("terms").get<std::vector<double>>();
            const auto next = nextTerms(terms);
            if (next.size() != 1)
                return next.empty() ? "no known rule fits the series"
                                    : "more than one rule fits the series";
            return exactlyOne(item, values, [&](const Json& v) {
                return v.is_number() && near(v.get<double>(), *next.begin());
            });
        }
        if (kind == "matrix") {
            const auto miss = missingInGrid(rule.at("rows"));
            if (miss.size() != 1)
                return miss.empty() ? "no known rule fits the grid"
                                    : "more than one rule fits the grid";
            return exactlyOne(item, values, [&](const Json& v) {
                return v.is_number() && near(v.get<double>(), *miss.begin());
            });
        }
        if (kind == "grid2")
            return checkTwoRuleGrid(item);
        if (kind == "grid")
            return checkReadGrid(item);
        // Here the choices' own texts are compared with the key, and the rule's values play no
        // part.
        if (kind == "word") {
            const std::string key = rule.at("key");
            std::vector<std::string> texts;
            Json vals = Json::array();
            for (const auto& ch : item.at("choices"))
                vals.push_back(ch.value("text", ""));
            return exactlyOne(item, vals, [&](const Json& v) { return v == key; });
        }
        if (kind == "category") {
            const std::string f = rule.at("field");
            std::set<std::string> shared;
            bool first = true;
            for (const auto& name : rule.at("stem")) {
                const auto* o = gen::objectNamed(name);
                if (!o)
                    return "unknown object " + name.get<std::string>();
                // shared starts as the first picture's value and is emptied as soon as any picture
                // differs. Once emptied, it stays empty, because count then fails every time.
                if (first)
                    shared = {field(*o, f)};
                else if (!shared.count(field(*o, f)))
                    shared.clear();
                first = false;
            }
            // An empty field value counts as sharing nothing.
            if (shared.empty() || shared.begin()->empty())
                return "the top pictures share no " + f;
            const std::string value = *shared.begin();
            // Things of one kind serve alike (every vehicle can be ridden, all clothes worn),
            // so grouped by use, a wrong choice of a kind shown on top could be argued in.
            if (f == "use") {
                std::set<std::string> kinds;
                for (const auto& name : rule.at("stem"))
                    kinds.insert(gen::objectNamed(name)->category);
                for (const auto& v : values) {
                    const auto* o = gen::objectNamed(v);
                    if (o && o->use != value && kinds.count(o->category))
                        return "the wrong choice " + v.get<std::string>() + " is a " + o->category +
                               " like a picture on top";
                }
            }
            return exactlyOne(item, values, [&](const Json& v) {
                const auto* o = gen::objectNamed(v);
                return o && field(*o, f) == value;
            });
        }
        if (kind == "relation") {
            // The answer is any choice v that c relates to by one of the kinds linking a to b in
            // gen::relations().
            const std::string a = rule.at("pair")[0], b = rule.at("pair")[1], c = rule.at("given");
            std::set<std::string> kinds;
            for (const auto& r : gen::relations())
                if (r.a == a && r.b == b)
                    kinds.insert(r.kind);
            if (kinds.empty())
                return "the top pair has no known relation";
            // A part belongs to every whole of its kind: a wrong whole of the right whole's kind
            // (a factory beside a house, for a brick) would be right too.
            if (kinds.count("part_of")) {
                const auto& choices = item.at("choices");
                const gen::ObjectInfo* keyed = nullptr;
                // The keyed object is the value at the position whose choice id equals the answer.
                // If none matches, the category test below is skipped.
                for (std::size_t i = 0; i < choices.size() && i < values.size(); ++i)
                    if (choices[i].value("id", "") == item.value("answer", ""))
                        keyed = gen::objectNamed(values[i].get<std::string>());
                for (std::size_t i = 0; keyed && i < values.size(); ++i) {
                    const auto* o = gen::objectNamed(values[i].get<std::string>());
                    if (o && o != keyed && o->category == keyed->category)
                        return "the wrong choice " + o->name + " is a " + o->category +
                               " like the answer, and a " + c + " may be part of it too";
                }
            }
            return exactlyOne(item, values, [&](const Json& v) {
                for (const auto& r : gen::relations())
                    if (kinds.count(r.kind) && r.a == c && r.b == v)
                        return true;
                return false;
            });
        }
        if (kind == "odd_category")
            return checkOddCategory(item);
        if (kind == "fold")
            return checkFoldRule(item);
        if (kind == "figures") {
            const std::string op = rule.value("op", "");
            if (op == "analogy") {
                // Here, a and c looking the same after normalising makes the answer a plain copy
                // of b, which is rejected outright.
                if (normal(rule.at("a")) == normal(rule.at("c")))
                    return "the bottom picture is the top one again, so the answer is a copy of "
                           "the top right picture";
                auto t = analogyTarget(rule.at("a"), rule.at("b"), rule.at("c"));
                if (!t)
                    return "the top change cannot be carried over to the bottom picture";
                return exactlyOne(item, values, [&](const Json& v) { return normal(v) == *t; });
            }
            if (op == "series") {
                auto t = seriesNext(rule.at("terms"));
                if (!t)
                    return "no known rule fits the row";
                return exactlyOne(item, values, [&](const Json& v) { return normal(v) == *t; });
            }
            if (op == "grid") {
                auto t = gridMissing(rule.at("rows"));
                if (!t)
                    return "no known rule fits the grid";
                return exactlyOne(item, values, [&](const Json& v) { return normal(v) == *t; });
            }
            if (op == "classify") {
                const Json& stem = rule.at("stem");
                // shared lists the attributes equal across all top pictures after normalising. The
                // size tests below use it, while the answer itself is judged by the traits
                // readClassification returns, all of which the chosen picture must show.
                std::vector<std::string> shared;
                for (const auto& k : kAttrs) {
                    bool same = true;
                    for (const auto& s : stem)
                        same = same && normal(s)[k] == normal(stem[0])[k];
                    if (same)
                        shared.push_back(k);
                }
                // Traits a child works out (sides, odd or even, a mark like its outline) count
                // as much as the look: the answer has every trait the top pictures share.
                const auto traits = readClassification(stem, values, item.at("choices")).shared;
                if (traits.empty())
                    return "the top pictures share nothing";
                const Json first = normal(stem[0]);
                // Copies are drawn smaller than a single shape, so where size tells the choices
                // apart and the number of copies is not fixed, a big shape shown twice looks as
                // small as a small one shown once.
                auto has = [&](const char* k) {
                    return std::find(shared.begin(), shared.end(), k) != shared.end();
                };
                if (has("size") && !has("count")) {
                    bool sizeTells = false, copies = false;
                    for (const auto& s : stem)
                        copies = copies || normal(s)["count"] != 1;
                    for (const auto& v : values) {
                        sizeTells = sizeTells || normal(v)["size"] != first["size"];
                        copies = copies || normal(v)["count"] != 1;
                    }
                    if (sizeTells && copies)
                        return "size tells the choices apart, but some pictures show copies";
                }
                // Shapes of one size class differ in how big they look (a big square is about
                // as wide as a middle-sized circle): only small against big is told apart.
                if (has("size") && first["size"] != 2)
                    for (const auto& v : values)
                        if (normal(v)["size"] == 2)
                            return "a middle-sized choice is hard to tell from the shared size";
                return exactlyOne(item, values, [&](const Json& v) {
                    const auto has = figureTraits(v);
                    return std::all_of(traits.begin(), traits.end(), [&](const Trait& t) {
                        return std::find(has.begin(), has.end(), t) != has.end();
                    });
                });
            }
            if (op == "matrix" || op == "flip" || op == "overlay")
                return checkNonverbalRule(item);
            // A design's key is worked out from its pictures, in checkNonverbalItem.
            if (op == "design")
                return "";
            return "unknown figure rule \"" + op + "\"";
        }
    } catch (const std::exception& e) {
        return std::string("the rule cannot be read: ") + e.what();
    }
    // Reached only for a rule kind that none of the branches above names.
    return "unknown rule kind \"" + kind + "\"";
}

} // namespace qv::packgen
