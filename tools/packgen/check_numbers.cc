/*
 * Re-solves the items of a pack's number sections from what the child sees and checks them against
 * the choices and the keyed answer. The forms covered are analogy pairs, grids of numbers,
 * inference rows, written equations and word problems. checkNumbers walks each number section of
 * one pack and runs the solver that matches the section for every item. It also measures the kinds
 * and size of the numbers shown and the steps asked, and compares them with the difficulty model's
 * bounds for the pack's grade, the item's difficulty and the section. numberQuestion turns an item
 * into a text key, which both the per-section variety count and the cross-pack reuse check
 * compare. Each solver returns an empty string when an item passes and a reason otherwise;
 * findings go into a WordReport through add.
 */
#include "tools/packgen/check_numbers.h"

#include "content_model/generators/difficulty_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

namespace qv::packgen {
namespace {

namespace dm = qv::gen::difficulty;

// The six section keys whose items are checked here. checkNumbers skips every other section, add
// files findings from any other section as notes, and the cross-pack reuse check filters by the
// same set.
const std::set<std::string>& numberSections() {
    static const std::set<std::string> s{"number_series",     "number_puzzles",
                                         "number_analogies",  "number_matrix",
                                         "numeric_inference", "arithmetic_reasoning"};
    return s;
}

// Fewest different questions, counted as distinct numberQuestion keys, that a number section may
// hold before checkNumbers reports a lack of variety.
constexpr std::size_t kMinDistinct = 40;
// The printed minus sign. readNumber, the parser, puzzleStemSteps and operationsIn all accept it
// alongside the ASCII hyphen.
const std::string kMinus = "\u2212";

// Files a finding as a problem only when it is held and its section is a number section; anything
// else goes to the notes.
void add(WordReport& r, const std::string& section, Problem p, bool held = true) {
    (held && numberSections().count(section) ? r.problems : r.notes).push_back(std::move(p));
}

// A plain comparison on the char, used by numbersIn and operationsIn to see where a number ends.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A number as the sections write it: "−3", "2.5", "12".
std::optional<double> readNumber(std::string s) {
    // Strips one leading sign first, either the printed minus or a hyphen, so the regex below only
    // has to accept unsigned digits with an optional decimal part.
    bool negative = false;
    if (s.rfind(kMinus, 0) == 0) {
        negative = true;
        s = s.substr(kMinus.size());
    } else if (!s.empty() && s[0] == '-') {
        negative = true;
        s = s.substr(1);
    }
    // The match covers the whole string, so forms such as ".5", "5.", "1e3", "+2" or a doubled
    // sign are rejected outright, and std::stod only ever sees text it fully consumes.
    static const std::regex plain(R"(\d+(\.\d+)?)");
    if (!std::regex_match(s, plain))
        return std::nullopt;
    const double v = std::stod(s);
    // Example: "−2.5" sets negative, leaves "2.5" and returns −2.5. "-0" gives negative zero,
    // which compares equal to 0.
    return negative ? -v : v;
}

// A number or a fraction with the fraction slash: "12", "2.5", "5⁄12".
std::optional<double> readNumberOrFraction(const std::string& s) {
    // A plain number is tried first, so text without the fraction slash never reaches the split
    // below.
    if (auto v = readNumber(s))
        return v;
    const std::string slash = "\u2044";
    // Splits at the first fraction slash and reads each side as a signed number: "5⁄12" gives 5
    // and 12, about 0.4167. A zero or unreadable side gives nullopt rather than an infinity.
    if (const auto at = s.find(slash); at != std::string::npos) {
        const auto num = readNumber(s.substr(0, at)), den = readNumber(s.substr(at + slash.size()));
        if (num && den && *den != 0)
            return *num / *den;
    }
    return std::nullopt;
}

// Flattens any nesting of arrays into their numbers in document order: [[1, 2], 3] gives 1, 2, 3.
// Strings, nulls and objects add nothing, and a value that is neither a number nor an array gives
// an empty list.
std::vector<double> numbersOf(const Json& v) {
    std::vector<double> out;
    if (v.is_number())
        out.push_back(v.get<double>());
    else if (v.is_array())
        for (const auto& e : v) {
            auto inner = numbersOf(e);
            out.insert(out.end(), inner.begin(), inner.end());
        }
    return out;
}

// Returns the item's rule object, or a shared static empty object when the rule is missing or not
// an object. Callers can therefore chain value() and contains() without checking first.
const Json& ruleOf(const Json& item) {
    static const Json none = Json::object();
    return item.contains("rule") && item["rule"].is_object() ? item["rule"] : none;
}

// Absolute tolerance of one millionth, not a relative one; it is the equality every rule fit below
// relies on.
bool near(double a, double b) {
    return std::abs(a - b) < 1e-6;
}

// The lowest grade the pack's slug names, or −1 when it names none; with −1, checkNumbers measures
// nothing.
int familyGrade(const std::string& slug) {
    const auto grades = gradesOfSlug(slug);
    return grades.empty() ? -1 : *std::min_element(grades.begin(), grades.end());
}

// "a → b" pairs and the given number of an analogy stem: "8 → 6,   20 → 15,   12 → ?".
struct ShownAnalogy {
    // Finished pairs in stem order, each as (left, right).
    std::vector<std::pair<double, double>> pairs;
    // The number before "→ ?"; empty when no such number is shown.
    std::optional<double> given;
};
ShownAnalogy analogyShown(const Json& item) {
    ShownAnalogy out;
    const std::string stem = item.value("stem", Json::object()).value("text", "");
    // Each match takes the word before the arrow and the shortest word after it, up to a comma or
    // the end of the stem. "8 → 6,   20 → 15,   12 → ?" yields the pairs (8, 6) and (20, 15), and
    // the given 12 comes from the match whose right side is "?".
    static const std::regex pair("(\\S+) \u2192 (\\S+?)(,|$)");
    if (stem.find("\u2192") != std::string::npos) {
        for (auto it = std::sregex_iterator(stem.begin(), stem.end(), pair);
             it != std::sregex_iterator(); ++it) {
            auto a = readNumber((*it)[1].str());
            auto b = readNumber((*it)[2].str());
            if (a && b)
                out.pairs.push_back({*a, *b});
            else if (a && (*it)[2].str() == "?")
                out.given = *a;
        }
        // A stem with arrows is read only from its text; the recorded rule is consulted only for
        // stems without an arrow.
        return out;
    }
    // Groups to count: the recorded pair and given stand for the pictures.
    const Json& rule = ruleOf(item);
    // Only arrays of exactly two numbers are taken as pairs; anything else in the list is skipped
    // without a message.
    for (const auto& p : rule.value("pairs", Json::array()))
        if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number())
            out.pairs.push_back({p[0].get<double>(), p[1].get<double>()});
    if (rule.contains("given") && rule["given"].is_number())
        out.given = rule["given"].get<double>();
    return out;
}

// The value each choice shows: its text when it is a number, else the recorded value.
std::vector<std::optional<double>> choiceValues(const Json& item) {
    std::vector<std::optional<double>> out;
    // Recorded values line up with the choices by position, so values[i] belongs to the i-th
    // choice.
    const Json values = ruleOf(item).value("values", Json::array());
    std::size_t i = 0;
    for (const auto& ch : item.at("choices")) {
        std::optional<double> v;
        // A choice that has a text is read only from that text. When the text is not a number, the
        // value stays empty and the recorded value at the same index is not consulted.
        if (ch.contains("text"))
            v = readNumberOrFraction(ch.value("text", ""));
        else if (i < values.size() && values[i].is_number())
            v = values[i].get<double>();
        // One entry per choice, in choice order, so the indexes match item.at("choices") in every
        // caller.
        out.push_back(v);
        ++i;
    }
    return out;
}

// The rules a child reads from finished pairs, each with the steps it takes: times then add
// (b = m × a + c), and rules with a square (b = a × a + c, b = a × (a + c), b = k × a × a, and
// with three pairs or more b = k × a × a + c). Every rule that fits all the finished pairs must
// give the same answer, so the pairs pin one answer down; with a single pair of counted groups
// only adding or taking away is meant.
std::string checkAnalogy(const Json& item, int& steps) {
    const ShownAnalogy shown = analogyShown(item);
    // Without a finished pair and a given number, no rule can be read.
    if (shown.pairs.empty() || !shown.given)
        return "no finished pair or no given number to read";
    const auto& pairs = shown.pairs;
    const double given = *shown.given;
    struct Reading {
        std::string name;
        double answer;
        int steps;
    };
    std::vector<Reading> readings;
    // A rule is accepted only when it reproduces the right side of every finished pair within
    // near().
    auto fitsAll = [&](auto rule) {
        for (const auto& [a, b] : pairs)
            if (!near(b, rule(a)))
                return false;
        return true;
    };
    // With one pair, the only reading is a constant difference. For 3 → 5 with 7 given, the answer
    // is 9 in one step.
    if (pairs.size() == 1) {
        const double c = pairs[0].second - pairs[0].first;
        readings.push_back({"adding", given + c, 1});
    } else {
        const auto [a1, b1] = pairs[0];
        const auto [a2, b2] = pairs[1];
        // Two pairs with equal left sides would divide by zero when the slope is worked out below.
        if (near(a1, a2))
            return "the two finished pairs start from the same number, so they pin no rule";
        // Slope and intercept through the first two pairs. For 8 → 6 and 20 → 15, m = 9 / 12 =
        // 0.75 and c = 6 − 0.75 × 8 = 0, so 12 gives 9. The steps count a multiply when m ≠ 1 and
        // an add when c ≠ 0, with a floor of one.
        const double m = (b2 - b1) / (a2 - a1), c = b1 - m * a1;
        if (fitsAll([&](double a) { return m * a + c; }))
            readings.push_back({"times then add", m * given + c,
                                std::max(1, (near(m, 1) ? 0 : 1) + (near(c, 0) ? 0 : 1))});
        // Each square rule takes its single constant from the first pair and is kept only when the
        // other pairs agree. For the pairs above, sc = 6 − 64 = −58, and 20 × 20 − 58 = 342 ≠ 15,
        // so this reading is dropped.
        const double sc = b1 - a1 * a1;
        if (fitsAll([&](double a) { return a * a + sc; }))
            readings.push_back({"a square then add", given * given + sc, near(sc, 0) ? 1 : 2});
        // Both constants here divide by a1, so a first pair that starts at zero skips these two
        // readings.
        if (!near(a1, 0)) {
            const double pc = b1 / a1 - a1, k = b1 / (a1 * a1);
            if (fitsAll([&](double a) { return a * (a + pc); }))
                readings.push_back({"times itself and more", given * (given + pc), 2});
            if (fitsAll([&](double a) { return k * a * a; }))
                readings.push_back({"a square times", k * given * given, near(k, 1) ? 1 : 2});
        }
        // The two-constant square rule is built from the first two pairs, so it always fits them;
        // it is therefore tried only when a third pair can test it. Equal squares, such as 3 and
        // −3, would divide by zero.
        if (pairs.size() >= 3 && !near(a1 * a1, a2 * a2)) {
            const double k = (b2 - b1) / (a2 * a2 - a1 * a1), kc = b1 - k * a1 * a1;
            if (fitsAll([&](double a) { return k * a * a + kc; }))
                readings.push_back({"a square times then add", k * given * given + kc, 2});
        }
    }
    if (readings.empty())
        return "the finished pairs follow no rule of times then add, nor one with a square";
    // Every fitting reading must give the same answer. The reported steps are the fewest that any
    // of those readings asks.
    steps = readings[0].steps;
    for (const auto& r : readings) {
        if (!near(r.answer, readings[0].answer))
            return "the finished pairs fit " + readings[0].name + " and " + r.name +
                   ", which answer differently";
        steps = std::min(steps, r.steps);
    }
    const double want = readings[0].answer;
    std::vector<std::string> hits;
    // The answer must appear on exactly one choice, and that choice must be the keyed one. A
    // missing choice id compares as the empty string.
    const auto values = choiceValues(item);
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] && near(*values[i], want))
            hits.push_back(item.at("choices")[i].value("id", ""));
    if (hits.size() != 1)
        return std::to_string(hits.size()) + " choices fit the rule of the finished pairs";
    if (hits[0] != item.value("answer", ""))
        return "the finished pairs give " + hits[0] + ", the item says " + item.value("answer", "");
    return "";
}

// The rows of a numeric inference item leave one answer among many simple rules in a and b.
std::string checkInference(const Json& item) {
    const Json rows = ruleOf(item).value("rows", Json::array());
    std::vector<std::array<double, 3>> done;
    std::optional<std::pair<double, double>> ask;
    // Each row is [a, b, result]. A null result marks the question row; if several rows have one,
    // the last wins.
    for (const auto& r : rows) {
        if (!r.is_array() || r.size() != 3)
            return "a row is not two numbers and a result";
        if (r[2].is_null())
            ask = std::pair<double, double>{r[0].get<double>(), r[1].get<double>()};
        else
            done.push_back({r[0].get<double>(), r[1].get<double>(), r[2].get<double>()});
    }
    if (!ask || done.empty())
        return "no question row or no finished row";
    // Answers are rounded to three decimals before entering the set, so the same value reached by
    // two rules with floating-point noise counts once.
    std::set<double> answers;
    // Records the rule's answer for the question row only if the rule reproduces every finished
    // row. Example: rows 2, 3 → 5 and 4, 1 → 5 are fitted by a + b + 0, which gives 8 for the
    // question 6, 2.
    auto fits = [&](auto rule) {
        for (const auto& d : done)
            if (!near(rule(d[0], d[1]), d[2]))
                return;
        answers.insert(std::round(rule(ask->first, ask->second) * 1000) / 1000);
    };
    // Rules with one number to find, as a child looks for them.
    for (int r = -20; r <= 20; ++r) {
        fits([&](double a, double b) { return a + b + r; });
        fits([&](double a, double b) { return a - b + r; });
        fits([&](double a, double b) { return a * b + r; });
    }
    for (int k = 2; k <= 4; ++k) {
        fits([&](double a, double b) { return k * a + b; });
        fits([&](double a, double b) { return k * a - b; });
        fits([&](double a, double b) { return a + k * b; });
        fits([&](double a, double b) { return a - k * b; });
        fits([&](double a, double b) { return (a + b) * k; });
        fits([&](double a, double b) { return (a - b) * k; });
    }
    for (int sign : {-1, 1}) {
        fits([&](double a, double b) { return a * b + sign * a; });
        fits([&](double a, double b) { return a * b + sign * b; });
        fits([&](double a, double b) { return a * a + sign * b; });
    }
    // Only two or more distinct answers produce a message; the keyed choice is not compared in
    // this check.
    if (answers.size() > 1) {
        std::string list;
        for (double v : answers)
            list += (list.empty() ? "" : ", ") + std::to_string(v);
        return "the finished rows allow more than one answer (" + list + ")";
    }
    return "";
}

// ---- two-rule number grids, read from the stem as the child sees it.

// Rows of a grid stem: numbers, "…" for a number left out (nullopt), "?" for the answer
// (recorded as NaN).
std::vector<std::vector<std::optional<double>>> gridShown(const std::string& stem) {
    std::vector<std::vector<std::optional<double>>> rows;
    std::istringstream lines(stem);
    // Each line becomes one row. A line containing any word that is not a number, "…" or "?" is
    // dropped whole, so prose above or below the grid never becomes a row.
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::optional<double>> row;
        bool numeric = true;
        // NaN marks the question mark so it stays distinct from the empty optional of a left-out
        // number; callers test for it with std::isnan.
        for (std::string w; words >> w;) {
            if (w == "…")
                row.push_back(std::nullopt);
            else if (w == "?")
                row.push_back(std::nan(""));
            else if (auto v = readNumber(w))
                row.push_back(*v);
            else
                numeric = false;
        }
        if (numeric && !row.empty())
            rows.push_back(row);
    }
    return rows;
}

// ---- number grids, read from the stem as the child sees it: every rule a child could read
// along the rows alone or down the columns alone (both, when the grid follows one rule each
// way), tried with each choice in the question mark's place.

using Lines = std::vector<std::vector<double>>;

// True when every difference between neighbours equals the first one. The line needs at least two
// entries, and a two-entry line always passes.
bool arithmeticLine(const std::vector<double>& l) {
    for (std::size_t i = 2; i < l.size(); ++i)
        if (!near(l[i] - l[i - 1], l[1] - l[0]))
            return false;
    return true;
}

// The ratio between neighbours must stay constant. A zero anywhere before the last term rejects
// the line, since a ratio through it is undefined.
bool geometricLine(const std::vector<double>& l) {
    if (near(l[0], 0))
        return false;
    for (std::size_t i = 1; i < l.size(); ++i)
        if (near(l[i - 1], 0) || !near(l[i] / l[i - 1], l[1] / l[0]))
            return false;
    return true;
}

// One way of reading every line of a grid, and the steps it asks of a child.
struct LineReading {
    // Shown in messages with " across the rows" or " down the columns" appended.
    const char* name;
    // Steps a child chains to use this reading; checkGrid keeps the least over all readings that
    // fit the key.
    int steps;
    // True when the reading holds for every line it is given, which are either the rows or the
    // transposed columns.
    bool (*fits)(const Lines& lines);
};

// Every line must have exactly three numbers, and the third must equal third(first, second).
template <typename Third> bool everyThird(const Lines& lines, Third third) {
    for (const auto& l : lines)
        if (l.size() != 3 || !near(l[2], third(l[0], l[1])))
            return false;
    return true;
}

// Every line of three must leave the same offset after the operation, and that offset must be
// nonzero, since a zero offset is the plain one-step reading. Example: rows 2 3 8 and 4 1 8 both
// give 8 − 2 − 3 = 3 and 8 − 4 − 1 = 3.
template <typename Offset> bool sameOffset(const Lines& lines, Offset offset) {
    for (const auto& l : lines)
        if (l.size() != 3 || !near(offset(l), offset(lines[0])))
            return false;
    return !near(offset(lines[0]), 0);
}

// The fixed list of grid readings, each tested against all lines at once. The order decides which
// reading checkGrid names first in a message.
const std::vector<LineReading>& lineReadings() {
    static const std::vector<LineReading> readings{
        {"the same step in every line", 1,
         [](const Lines& ls) {
             // Every line must be arithmetic with the first line's difference, as in 1 3 5 and 4 6
             // 8.
             for (const auto& l : ls)
                 if (!arithmeticLine(l) || !near(l[1] - l[0], ls[0][1] - ls[0][0]))
                     return false;
             return true;
         }},
        {"a step of its own in each line", 1,
         [](const Lines& ls) { return std::all_of(ls.begin(), ls.end(), arithmeticLine); }},
        {"a factor of its own in each line", 1,
         [](const Lines& ls) { return std::all_of(ls.begin(), ls.end(), geometricLine); }},
        {"the first two added", 1,
         [](const Lines& ls) { return everyThird(ls, [](double a, double b) { return a + b; }); }},
        {"the first two multiplied", 1,
         [](const Lines& ls) { return everyThird(ls, [](double a, double b) { return a * b; }); }},
        {"the second taken from the first", 1,
         [](const Lines& ls) { return everyThird(ls, [](double a, double b) { return a - b; }); }},
        {"the same total in every line", 2,
         [](const Lines& ls) {
             // Every line must sum to the first line's total, whatever its length.
             for (const auto& l : ls)
                 if (!near(std::accumulate(l.begin(), l.end(), 0.0),
                           std::accumulate(ls[0].begin(), ls[0].end(), 0.0)))
                     return false;
             return true;
         }},
        {"the first two added and one number more", 2,
         [](const Lines& ls) {
             return sameOffset(ls, [](const std::vector<double>& l) { return l[2] - l[0] - l[1]; });
         }},
        {"the first two multiplied and one number more", 2,
         [](const Lines& ls) {
             return sameOffset(ls, [](const std::vector<double>& l) { return l[2] - l[0] * l[1]; });
         }},
        {"every line the first line moved by one number", 2,
         [](const Lines& ls) {
             // Each entry must differ from the first line's entry in the same column by the amount
             // the line's first entry does: 1 2 4 and 6 7 9 differ by 5 throughout.
             for (const auto& l : ls)
                 for (std::size_t i = 1; i < l.size(); ++i)
                     if (!near(l[i] - ls[0][i], l[0] - ls[0][0]))
                         return false;
             return true;
         }},
        {"every line a multiple of the first line", 2,
         [](const Lines& ls) {
             // Compared by cross-multiplying, l[i] × first[0] = l[0] × first[i], so no division
             // happens in the loop. A first line that starts at 0 gives no ratio and is refused.
             if (near(ls[0][0], 0))
                 return false;
             for (const auto& l : ls)
                 for (std::size_t i = 1; i < l.size(); ++i)
                     if (!near(l[i] * ls[0][0], l[0] * ls[0][i]))
                         return false;
             return true;
         }},
        {"times one number, then add another, along every line", 2,
         [](const Lines& ls) {
             const auto& f = ls[0];
             if (near(f[1], f[0]))
                 return false;
             const double m = (f[2] - f[1]) / (f[1] - f[0]), k = f[1] - m * f[0];
             for (const auto& l : ls)
                 for (std::size_t i = 1; i < l.size(); ++i)
                     if (!near(l[i], m * l[i - 1] + k))
                         return false;
             return true;
         }},
    };
    return readings;
}

// The grid with a value in the question mark's place and, where a number is left out, each
// whole number from −500 to 1000 tried there: the readings, along the rows or down the
// columns, that fit every line.
std::vector<std::pair<std::string, int>>
gridReadingsWith(const std::vector<std::vector<std::optional<double>>>& shown, double value) {
    std::vector<std::pair<std::string, int>> out;
    // Positions of left-out numbers. With more than one, nothing is tried and the result is empty,
    // so such a grid fits no reading.
    std::vector<std::pair<std::size_t, std::size_t>> hidden;
    for (std::size_t r = 0; r < shown.size(); ++r)
        for (std::size_t c = 0; c < shown[r].size(); ++c)
            if (!shown[r][c])
                hidden.push_back({r, c});
    if (hidden.size() > 1)
        return out;
    // Copies the grid into plain doubles: the question mark takes value, and a left-out number
    // starts at 0 until the loop below overwrites it.
    Lines rows;
    for (const auto& r : shown) {
        std::vector<double> row;
        for (const auto& v : r)
            row.push_back(v ? (std::isnan(*v) ? value : *v) : 0.0);
        rows.push_back(row);
    }
    for (const auto& reading : lineReadings())
        for (const bool down : {false, true}) {
            bool fits = false;
            // With no hidden number, the loop runs once with h = 0 and leaves the grid as it is.
            // With one, it stops at the first whole number from −500 to 1000 that lets this
            // reading fit; only whether such a number exists matters.
            for (int h = hidden.empty() ? 0 : -500; h <= (hidden.empty() ? 0 : 1000) && !fits;
                 ++h) {
                if (!hidden.empty())
                    rows[hidden[0].first][hidden[0].second] = h;
                Lines lines = rows;
                // Columns come from transposing, which relies on every row having the first row's
                // length; checkGrid ensures this before calling.
                if (down) {
                    lines.assign(rows[0].size(), std::vector<double>(rows.size()));
                    for (std::size_t r = 0; r < rows.size(); ++r)
                        for (std::size_t c = 0; c < rows[r].size(); ++c)
                            lines[c][r] = rows[r][c];
                }
                fits = reading.fits(lines);
            }
            // A reading can appear twice in the result, once per direction, with the same step
            // count.
            if (fits)
                out.push_back(
                    {std::string(reading.name) + (down ? " down the columns" : " across the rows"),
                     reading.steps});
        }
    return out;
}

std::string checkGrid(const Json& item, int& steps) {
    const auto rows = gridShown(item.value("stem", Json::object()).value("text", ""));
    // The grid needs at least three rows, each of at least three numbers, all of the same length,
    // with exactly one question mark among them.
    if (rows.size() < 3)
        return "the stem shows no grid of three rows";
    int marks = 0;
    for (const auto& r : rows) {
        if (r.size() != rows[0].size() || r.size() < 3)
            return "the grid's rows differ in length";
        for (const auto& v : r)
            marks += v && std::isnan(*v) ? 1 : 0;
    }
    if (marks != 1)
        return "the grid shows " + std::to_string(marks) + " question marks";
    const auto values = choiceValues(item);
    const std::string key = item.value("answer", "");
    bool keyFits = false;
    // Each choice is tried in the question mark's place. A non-key choice that fits any reading
    // fails the item at once, naming the first reading it fits. A choice that is not a number also
    // fails. The key must fit at least one reading, and steps becomes the fewest over the key's
    // readings.
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string id = item.at("choices")[i].value("id", "?");
        if (!values[i])
            return "choice " + id + " is no number";
        const auto readings = gridReadingsWith(rows, *values[i]);
        if (id != key && !readings.empty())
            return "choice " + id + " also fits " + readings[0].first;
        if (id == key && !readings.empty()) {
            keyFits = true;
            steps = readings[0].second;
            for (const auto& r : readings)
                steps = std::min(steps, r.second);
        }
    }
    if (!keyFits)
        return "the keyed choice fits no rule along the rows or down the columns";
    return "";
}

// ---- number puzzles solved from their stems.

// An expression over numbers and unknowns (●, ■, ▲, ?), parsed from the stem's words.
struct Expr {
    // The kind of node decides which of the other fields evalExpr reads.
    char op = 0; // 0 number, 'v' unknown, '+', '-', '*', '/'
    // Read only when op is 0.
    double value = 0;
    // Read only when op is 'v': the symbol that evalExpr looks up.
    std::string name;
    // Operands of the binary operators, empty for numbers and unknowns. Being held through
    // shared_ptr, a tree is freed when its last pointer goes.
    std::shared_ptr<Expr> a, b;
};
using ExprPtr = std::shared_ptr<Expr>;

// The count word is lowercased so a sentence-initial "Two" is read, while the part word must
// already be lowercase. "three" with "quarters" gives 0.75; an unknown word in either place gives
// nullopt.
std::optional<double> fractionWords(const std::string& count, const std::string& part) {
    static const std::map<std::string, int> counts{{"one", 1},   {"two", 2},   {"three", 3},
                                                   {"four", 4},  {"five", 5},  {"six", 6},
                                                   {"seven", 7}, {"eight", 8}, {"nine", 9}};
    static const std::map<std::string, int> parts{
        {"half", 2},    {"halves", 2},  {"third", 3},    {"thirds", 3},   {"fourth", 4},
        {"fourths", 4}, {"quarter", 4}, {"quarters", 4}, {"fifth", 5},    {"fifths", 5},
        {"sixth", 6},   {"sixths", 6},  {"seventh", 7},  {"sevenths", 7}, {"eighth", 8},
        {"eighths", 8}, {"ninth", 9},   {"ninths", 9},   {"tenth", 10},   {"tenths", 10}};
    std::string c = count;
    for (auto& ch : c)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    auto ci = counts.find(c);
    auto pi = parts.find(part);
    if (ci == counts.end() || pi == parts.end())
        return std::nullopt;
    return double(ci->second) / pi->second;
}

// A number written with every digit it holds, so a factor read from words stays exact.
std::string exact(double v) {
    // Seventeen digits after the point keep a factor such as 2/3 (0.66666666666666663) far closer
    // to the computed double than the 1e−6 the checks allow. The default six digits of %f would
    // not.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17f", v);
    return buf;
}

// Tokens of one side or equation: "Two thirds of ?" and "25% of ?" become a factor times.
std::vector<std::string> tokensOf(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        words.push_back(w);
    std::vector<std::string> out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // "Two thirds of ?" becomes "0.66666666666666663", "×", "?": the three words collapse into
        // a factor and a multiplication, so the parser needs no word rules.
        if (i + 2 < words.size() && words[i + 2] == "of") {
            if (auto f = fractionWords(words[i], words[i + 1])) {
                out.push_back(exact(*f));
                out.push_back("×");
                i += 2;
                continue;
            }
        }
        // "25% of ●" becomes 0.25 × ●. A percent word that does not read as a number passes
        // through unchanged and then fails the parse.
        if (i + 1 < words.size() && words[i + 1] == "of" && words[i].ends_with("%")) {
            if (auto v = readNumber(words[i].substr(0, words[i].size() - 1))) {
                out.push_back(exact(*v / 100));
                out.push_back("×");
                ++i;
                continue;
            }
        }
        out.push_back(words[i]);
    }
    return out;
}

// Tokens the parser takes as numbers: signed numbers and fractions with the fraction slash,
// including the factors that exact writes.
std::optional<double> literal(const std::string& t) {
    return readNumberOrFraction(t);
}

// term := factor ((× | ÷) factor)*; expr := term ((+ | −) term)*
struct Parser {
    // The tokens are borrowed by reference, so the vector must outlive the parser.
    const std::vector<std::string>& t;
    // Index of the next token. After parsing, callers compare it with the token count to reject
    // trailing words.
    std::size_t i = 0;
    // Cleared on the first token that is neither a number nor one of the four unknown symbols, or
    // when a factor is missing. Once false, term and expr stop extending the tree, and callers
    // discard the result.
    bool ok = true;
    // Consumes exactly one token. There are no brackets, so a factor is always a number or an
    // unknown symbol.
    ExprPtr factor() {
        if (i >= t.size()) {
            ok = false;
            return nullptr;
        }
        const std::string w = t[i++];
        auto e = std::make_shared<Expr>();
        if (auto v = literal(w)) {
            e->value = *v;
        } else if (w == "●" || w == "■" || w == "▲" || w == "?") {
            e->op = 'v';
            e->name = w;
        } else {
            ok = false;
        }
        return e;
    }
    // Multiplication and division bind tighter than addition and group from the left: "8 ÷ 2 × ●"
    // is (8 ÷ 2) × ●.
    ExprPtr term() {
        ExprPtr left = factor();
        while (ok && i < t.size() && (t[i] == "×" || t[i] == "÷")) {
            auto e = std::make_shared<Expr>();
            e->op = t[i++] == "×" ? '*' : '/';
            e->a = left;
            e->b = factor();
            left = e;
        }
        return left;
    }
    // Addition and subtraction over terms, from left to right: "2 + 3 × ●" builds 2 + (3 × ●), and
    // "9 − 4 − 1" builds (9 − 4) − 1. Either minus form is accepted.
    ExprPtr expr() {
        ExprPtr left = term();
        while (ok && i < t.size() && (t[i] == "+" || t[i] == kMinus || t[i] == "-")) {
            auto e = std::make_shared<Expr>();
            e->op = t[i++] == "+" ? '+' : '-';
            e->a = left;
            e->b = term();
            left = e;
        }
        return left;
    }
};

// Evaluates recursively with the given values. An unknown absent from the map counts as 0, and
// division follows floating-point rules, so dividing by zero gives an infinity or NaN rather than
// an error.
double evalExpr(const Expr& e, const std::map<std::string, double>& at) {
    switch (e.op) {
    case 'v': {
        auto it = at.find(e.name);
        return it == at.end() ? 0 : it->second;
    }
    case '+':
        return evalExpr(*e.a, at) + evalExpr(*e.b, at);
    case '-':
        return evalExpr(*e.a, at) - evalExpr(*e.b, at);
    case '*':
        return evalExpr(*e.a, at) * evalExpr(*e.b, at);
    case '/':
        return evalExpr(*e.a, at) / evalExpr(*e.b, at);
    default:
        return e.value;
    }
}

// Adds each distinct unknown symbol in the tree to out, which may already hold names from other
// sides.
void unknownsOf(const Expr& e, std::set<std::string>& out) {
    if (e.op == 'v')
        out.insert(e.name);
    if (e.a)
        unknownsOf(*e.a, out);
    if (e.b)
        unknownsOf(*e.b, out);
}

// ---- word problems solved from their wording.
//
// Each kind of story the sections tell is written here as its wording, with gaps for what
// changes, and the working a child does to answer it, written from the wording alone. Gaps:
//   {#} a number ("12", "−8", "2.5")      {F} a fraction in words ("one third", "half")
//   {C} a coin ("dimes": its cents)          {X} "twice", "three times"...: the factor
//   {t} a clock time ("7:45": minutes)      {N} {M} {O} names, the same name wherever repeated
//   {P} {p} He/She, he/she   {H} his/her   {T} the things   {s} a plural s that may be left out
struct StoryShape {
    // The kind of story. It is stored in SolvedStory, built into numberQuestion keys and compared
    // with the stories the difficulty bounds allow.
    const char* name;
    // A template that compiledShapes turns into a regex, which must match the whole stem.
    const char* wording;
    int steps; // operations a child chains
    // Receives the values of the numeric gaps ({#}, {F}, {C}, {X}, {t}) in the order they appear
    // in the wording; names and the other gaps add nothing to v.
    double (*answer)(const std::vector<double>& v);
};

using Nums = std::vector<double>;
// A fixed table that every stem is matched against; the stem must match exactly one entry. Example
// for coins: "has 3 dimes and 2 nickels" gives v = 3, 10, 2, 5, and the answer is 3 × 10 + 2 × 5 =
// 40 cents. For ages, v is p, k, q: with 3, 4, 2 the answer is 4 × 1 ÷ 1 = 4, and indeed 12 + 4 =
// 2 × (4 + 4).
const std::vector<StoryShape>& storyShapes() {
    // Stories worked backwards. backwards-three with v = 4, 3, 10 (spent, earned, now) gives (10 −
    // 3) × 2 + 4 = 18, and forwards 18 − 4 = 14, half is 7, plus 3 is 10. spent-backwards with
    // half, one third and 10 gives 10 ÷ (2/3) ÷ (1/2) = 30.
    static const std::vector<StoryShape> shapes{
        // heard by kindergarten to grade 2
        {"gets-more",
         "{N} has {#} {T}. {P} gets {#} more. Which picture shows how many {T} {N} has now?", 1,
         [](const Nums& v) { return v[0] + v[1]; }},
        {"gives-away",
         "{N} has {#} {T}. {P} gives {#} away. Which picture shows how many {T} {N} has now?", 1,
         [](const Nums& v) { return v[0] - v[1]; }},
        {"takes-away",
         "There are {#} {T} on the table. {N} takes {#} away. Which picture shows how many {T} "
         "are left?",
         1, [](const Nums& v) { return v[0] - v[1]; }},
        {"together",
         "{N} has {#} {T}. {M} has {#} {T}. Which picture shows how many {T} they have together?",
         1, [](const Nums& v) { return v[0] + v[1]; }},
        {"how-many-more-heard",
         "{N} has {#} {T}. {M} has {#} {T}. Which picture shows how many more {T} {N} has than "
         "{M}?",
         1, [](const Nums& v) { return v[0] - v[1]; }},
        {"more-than",
         "{N} has {#} {T}. {M} has {#} more than {N}. Which picture shows how many {T} {M} has?", 1,
         [](const Nums& v) { return v[0] + v[1]; }},
        {"fewer-than",
         "{N} has {#} {T}. {M} has {#} fewer than {N}. Which picture shows how many {T} {M} has?",
         1, [](const Nums& v) { return v[0] - v[1]; }},
        {"gave-then-got",
         "{N} had {#} {T}. {P} gave {#} away and then got {#} more. Which picture shows how many "
         "{T} {N} has now?",
         2, [](const Nums& v) { return v[0] - v[1] + v[2]; }},
        {"plates-taken",
         "There are {#} plates. Each plate has {#} {T}. {N} takes {#} away. Which picture shows "
         "how many {T} are left?",
         2, [](const Nums& v) { return v[0] * v[1] - v[2]; }},
        {"at-first-after-both",
         "{N} had some {T}. {P} gave {#} away, then got {#} more, and now has {#}. Which picture "
         "shows how many {T} {N} had at first?",
         2, [](const Nums& v) { return v[2] - v[1] + v[0]; }},
        // read by grades 3 to 5
        {"how-many-more",
         "{N} has {#} {T}. {M} has {#} {T}. How many more {T} does {N} have than {M}?", 1,
         [](const Nums& v) { return v[0] - v[1]; }},
        {"rows",
         "A hall has {#} rows of chairs with {#} chairs in each row. How many chairs are in the "
         "hall?",
         1, [](const Nums& v) { return v[0] * v[1]; }},
        {"at-first", "{N} gave away {#} {T} and has {#} left. How many {T} did {N} have at first?",
         1, [](const Nums& v) { return v[1] + v[0]; }},
        {"vans",
         "{#} children are going on a trip. Each van holds {#} children. How many vans are needed "
         "so that every child has a seat?",
         2, [](const Nums& v) { return std::ceil(v[0] / v[1]); }},
        {"left-over",
         "{N} puts {#} {T} into bags of {#}. {P} fills as many bags as {p} can. How many {T} are "
         "left over?",
         2, [](const Nums& v) { return v[0] - v[1] * std::floor(v[0] / v[1]); }},
        {"fraction-given",
         "{N} has {#} {T}. {P} gives {F} of them to {M}. How many {T} does {M} get?", 1,
         [](const Nums& v) { return v[0] * v[1]; }},
        {"coins", "{N} has {#} {C} and {#} {C}. How many cents does {N} have?", 3,
         [](const Nums& v) { return v[0] * v[1] + v[2] * v[3]; }},
        {"change",
         "{N} buys {#} pencils that cost {#} cents each. {P} pays with {#} dollar{s}. How many "
         "cents of change does {N} get?",
         3, [](const Nums& v) { return 100 * v[2] - v[0] * v[1]; }},
        {"movie", "A movie starts at {t} and ends at {t}. How many minutes long is the movie?", 2,
         [](const Nums& v) { return v[1] - v[0]; }},
        {"packs-give",
         "{N} buys {#} packs of {T}. Each pack has {#}. {P} gives away {#}. How many {T} does {N} "
         "have left?",
         2, [](const Nums& v) { return v[0] * v[1] - v[2]; }},
        {"more-together",
         "{N} has {#} {T}. {M} has {#} more than {N}. How many {T} do they have together?", 2,
         [](const Nums& v) { return v[0] + (v[0] + v[1]); }},
        {"fraction-left",
         "{N} had {#} {T}. {P} gave {F} of them away. How many {T} does {N} have left?", 2,
         [](const Nums& v) { return v[0] - v[0] * v[1]; }},
        {"empty-seats",
         "{#} students come to a party. Each table seats {#}. They use as few tables as they can. "
         "How many seats are left empty?",
         3, [](const Nums& v) { return std::ceil(v[0] / v[1]) * v[1] - v[0]; }},
        {"three-days",
         "{N} read {#} pages on Monday. On Tuesday {p} read twice as many pages as on Monday. On "
         "Wednesday {p} read {#} fewer pages than on Tuesday. How many pages did {N} read in the "
         "three days?",
         3, [](const Nums& v) { return v[0] + 2 * v[0] + (2 * v[0] - v[1]); }},
        {"fraction-and-more",
         "{N} had {#} {T}. {P} gave {F} of them to {M} and {#} to a friend. How many {T} does {N} "
         "have left?",
         3, [](const Nums& v) { return v[0] - v[0] * v[1] - v[2]; }},
        // read by grades 4 and 5
        {"fence-around",
         "A garden is a rectangle {#} feet long and {#} feet wide. How many feet of fence are "
         "needed to go all the way around it?",
         2, [](const Nums& v) { return 2 * (v[0] + v[1]); }},
        {"ribbon-inches",
         "A ribbon is {#} feet long. {N} cuts off {#} inches of it. How many inches of ribbon are "
         "left?",
         2, [](const Nums& v) { return 12 * v[0] - v[1]; }},
        {"quarts-cups",
         "{N} has {#} quarts of milk. There are {#} cups in a quart. {P} uses {#} cups of the "
         "milk in a recipe. How many cups of milk are left?",
         2, [](const Nums& v) { return v[0] * v[1] - v[2]; }},
        {"average",
         "{N}'s scores on four tests were {#}, {#}, {#} and {#}. What was {H} average score?", 2,
         [](const Nums& v) { return (v[0] + v[1] + v[2] + v[3]) / 4; }},
        {"times-fewer",
         "{N} has {#} {T}. {M} has {X} as many {T} as {N}. {O} has {#} fewer {T} than {M}. How "
         "many {T} does {O} have?",
         2, [](const Nums& v) { return v[1] * v[0] - v[2]; }},
        {"practice-hours",
         "{N} practices the piano for {#} minutes every day. How many hours does {p} practice in "
         "{#} days?",
         2, [](const Nums& v) { return v[0] * v[1] / 60; }},
        {"money-change",
         "{N} buys {#} sandwiches at {#} dollars each and a juice for {#} dollars. {P} pays with "
         "a {#} dollar bill. How many dollars of change does {N} get?",
         3, [](const Nums& v) { return v[3] - (v[0] * v[1] + v[2]); }},
        {"buses",
         "{#} students and {#} adults are going on a trip. Each bus holds {#} people. How many "
         "buses are needed?",
         3, [](const Nums& v) { return std::ceil((v[0] + v[1]) / v[2]); }},
        {"practice-times",
         "{N} practiced the piano from {t} to {t} and again from {t} to {t}. How many minutes did "
         "{N} practice in all?",
         3, [](const Nums& v) { return (v[1] - v[0]) + (v[3] - v[2]); }},
        {"rug-floor",
         "A floor is a rectangle {#} feet long and {#} feet wide. A rug {#} feet long and {#} feet "
         "wide lies on it. How many square feet of the floor does the rug not cover?",
         3, [](const Nums& v) { return v[0] * v[1] - v[2] * v[3]; }},
        {"fraction-left-two",
         "{N} had a bag of {T}. {P} gave {F} of them to {M} and {F} of them to a friend. What "
         "fraction of the {T} does {N} have left?",
         3, [](const Nums& v) { return 1 - v[0] - v[1]; }},
        {"spent-two-fractions",
         "{N} had {#} dollars. {P} spent {F} of it on a book and {F} of it on a game. How many "
         "dollars does {N} have left?",
         3, [](const Nums& v) { return v[0] * (1 - v[1] - v[2]); }},
        {"chain-together",
         "{N} has {#} {T}. {M} has {X} as many {T} as {N}. {O} has {#} fewer {T} than {M}. How "
         "many {T} do the three of them have together?",
         3, [](const Nums& v) { return v[0] + v[1] * v[0] + (v[1] * v[0] - v[2]); }},
        {"perimeter-area",
         "A garden is a rectangle {#} feet long. The fence all the way around it is {#} feet "
         "long. What is the area of the garden, in square feet?",
         3, [](const Nums& v) { return v[0] * (v[1] / 2 - v[0]); }},
        {"backwards-three",
         "{N} had some money. {P} spent {#} dollars on a book, then gave half of what was left to "
         "{M}, and then earned {#} dollars. Now {p} has {#} dollars. How many dollars did {N} "
         "have at first?",
         3, [](const Nums& v) { return (v[2] - v[1]) * 2 + v[0]; }},
        {"boxes-sold",
         "{N} bakes {#} trays of {#} muffins. {P} packs them in boxes of {#} and sells only the "
         "full boxes, at {#} dollars a box. How many dollars does {N} get?",
         4, [](const Nums& v) { return std::floor(v[0] * v[1] / v[2]) * v[3]; }},
        // read by grades 6 to 8
        {"temperature",
         "At 6 a.m. the temperature was {#} degrees. By noon it had risen {#} degrees. By "
         "midnight it had fallen {#} degrees from the noon temperature. What was the temperature "
         "at midnight, in degrees?",
         2, [](const Nums& v) { return v[0] + v[1] - v[2]; }},
        {"submarine",
         "A submarine is at an elevation of {#} meters. It rises {#} meters, then dives {#} "
         "meters. What is its elevation now, in meters?",
         2, [](const Nums& v) { return v[0] + v[1] - v[2]; }},
        {"range",
         "The lowest temperature one week was {#} degrees and the highest was {#} degrees. How "
         "many degrees warmer was the highest than the lowest?",
         1, [](const Nums& v) { return v[1] - v[0]; }},
        {"discount",
         "A jacket costs {#} dollars. It is on sale for {#}% off. What is the sale price, in "
         "dollars?",
         2, [](const Nums& v) { return v[0] * (1 - v[1] / 100); }},
        {"ratio-girls",
         "The ratio of boys to girls in a club is {#}:{#}. There are {#} students in the club. "
         "How many girls are in the club?",
         3, [](const Nums& v) { return v[2] / (v[0] + v[1]) * v[1]; }},
        {"ratio-boys",
         "The ratio of boys to girls in a club is {#}:{#}. There are {#} students in the club. "
         "How many boys are in the club?",
         3, [](const Nums& v) { return v[2] / (v[0] + v[1]) * v[0]; }},
        {"rate",
         "A car travels {#} miles in {#} hours. At the same speed, how many miles does it travel "
         "in {#} hours?",
         2, [](const Nums& v) { return v[0] / v[1] * v[2]; }},
        {"notebooks",
         "{N} buys {#} notebooks at {#} dollars each and pays with a {#} dollar bill. How many "
         "dollars of change does {N} get?",
         2, [](const Nums& v) { return v[2] - v[0] * v[1]; }},
        {"fraction-of-rest",
         "{N} had {#} {T}. {P} gave {F} of them to {M}, then {F} of the rest to a friend. How "
         "many {T} does {N} have left?",
         4, [](const Nums& v) { return v[0] * (1 - v[1]) * (1 - v[2]); }},
        {"average-needed",
         "{N}'s scores on three tests were {#}, {#} and {#}. What score on the fourth test makes "
         "the average of all four {#}?",
         3, [](const Nums& v) { return 4 * v[3] - (v[0] + v[1] + v[2]); }},
        {"bus-percent",
         "At a school of {#} students, {#}% walk to school and {#}% ride a bike. The rest come by "
         "bus. How many students come by bus?",
         3, [](const Nums& v) { return v[0] * (100 - v[1] - v[2]) / 100; }},
        {"up-down",
         "A bike costs {#} dollars. Its price goes up by {#}%, and later the new price goes down "
         "by {#}%. What is the price now, in dollars?",
         4, [](const Nums& v) { return v[0] * (1 + v[1] / 100) * (1 - v[2] / 100); }},
        {"spent-backwards",
         "{N} spent {F} of {H} money on a book and then {F} of what was left on lunch. {P} had "
         "{#} dollars left. How many dollars did {N} have at first?",
         4, [](const Nums& v) { return v[2] / (1 - v[1]) / (1 - v[0]); }},
        {"before-discount",
         "After a {#}% discount, a coat costs {#} dollars. What was the price before the "
         "discount, in dollars?",
         3, [](const Nums& v) { return v[1] / (1 - v[0] / 100); }},
        {"average-added",
         "The average of {#} numbers is {#}. When one more number is added, the average becomes "
         "{#}. What number was added?",
         3, [](const Nums& v) { return (v[0] + 1) * v[2] - v[0] * v[1]; }},
        {"ratio-change",
         "The ratio of cats to dogs at a shelter is {#}:{#}. After {#} more dogs arrive, there "
         "are as many dogs as cats. How many cats are at the shelter?",
         3, [](const Nums& v) { return v[2] / (v[0] - v[1]) * v[0]; }},
        {"round-trip",
         "{N} drives to a town {#} miles away at {#} miles per hour and comes back the same way "
         "at {#} miles per hour. What is {H} average speed for the whole trip, in miles per hour?",
         4, [](const Nums& v) { return 2 * v[0] / (v[0] / v[1] + v[0] / v[2]); }},
        {"mixture",
         "A jug holds {#} liters of a drink that is {#}% juice. How many liters of water must be "
         "added to make the drink {#}% juice?",
         3, [](const Nums& v) { return v[0] * v[1] / 100 / (v[2] / 100) - v[0]; }},
        {"work-together",
         "{N} can paint a fence alone in {#} hours. {M} can paint the same fence alone in {#} "
         "hours. Working together, how many hours do they need to paint the fence?",
         3, [](const Nums& v) { return 1 / (1 / v[0] + 1 / v[1]); }},
        {"ages",
         "{N} is {X} as old as {M}. In {#} years, {N} will be {X} as old as {M}. How old is {M} "
         "now?",
         3,
         // p × x + k = q × (x + k)
         [](const Nums& v) { return v[1] * (v[2] - 1) / (v[0] - v[2]); }},
        {"growth",
         "A town's population grew by {#}% one year and by {#}% the next year. By how many "
         "percent did it grow over the two years?",
         3, [](const Nums& v) { return ((1 + v[0] / 100) * (1 + v[1] / 100) - 1) * 100; }},
    };
    // Answers need not be whole numbers: work-together with 3 and 6 hours gives 1 ÷ (1/3 + 1/6) =
    // 2. A zero among the numbers can give an infinity; solveStory rejects non-finite answers, and
    // checkStory rejects answers that are not whole cents.
    return shapes;
}

// What each capture of a story's wording is.
enum class Gap { number, fraction, coin, times, clock, name };

struct CompiledShape {
    // Points into the static storyShapes table, so the pointer stays valid for the program's life.
    const StoryShape* shape;
    // The wording turned into a pattern with one capture per entry of gaps, in the same order.
    std::regex re;
    // The kind of each capture group, so group g + 1 is read as gaps[g].
    std::vector<Gap> gaps;
};

const std::vector<CompiledShape>& compiledShapes() {
    // Built once, on the first call; C++ runs a local static's initialiser a single time, even
    // with concurrent callers.
    static const std::vector<CompiledShape> all = [] {
        std::vector<CompiledShape> out;
        for (const auto& s : storyShapes()) {
            std::string re;
            std::vector<Gap> gaps;
            std::map<char, std::size_t> names; // {N} -> its capture
            const std::string w = s.wording;
            for (std::size_t i = 0; i < w.size();) {
                // A gap is exactly three characters: a brace, one letter and a closing brace. Any
                // other brace is copied as a literal below.
                if (w[i] == '{' && i + 2 < w.size() && w[i + 2] == '}') {
                    const char g = w[i + 1];
                    i += 3;
                    switch (g) {
                    case '#':
                        // A signed decimal number with either minus form; readNumber later turns
                        // the captured text into its value.
                        re += "((?:\u2212|-)?\\d+(?:\\.\\d+)?)";
                        gaps.push_back(Gap::number);
                        break;
                    case 'F':
                        re += "(half|(?:one|two|three|four|five|six|seven) "
                              "(?:halves|thirds?|fourths?|fifths?|sixths?|sevenths?|eighths?))";
                        gaps.push_back(Gap::fraction);
                        break;
                    case 'C':
                        re += "(pennies|nickels|dimes|quarters)";
                        gaps.push_back(Gap::coin);
                        break;
                    case 'X':
                        re += "(twice|three times|four times|five times)";
                        gaps.push_back(Gap::times);
                        break;
                    case 't':
                        re += "(\\d{1,2}:\\d{2})";
                        gaps.push_back(Gap::clock);
                        break;
                    case 'N':
                    case 'M':
                    case 'O':
                        // A repeated name becomes a back-reference to its first capture, so the
                        // story must use one name throughout. In gets-more, the first {N} opens
                        // group 1, the two {#} are groups 2 and 3, and the last {N} becomes \1, so
                        // gaps is name, number, number.
                        if (names.count(g)) {
                            re += "\\" + std::to_string(names[g]);
                        } else {
                            gaps.push_back(Gap::name);
                            // Capture numbers count from 1, so after the push the size of gaps is
                            // this capture's group number. This holds because every kind pushed
                            // onto gaps opens exactly one capture.
                            names[g] = gaps.size();
                            re += "([A-Z][a-z]+)";
                        }
                        break;
                    // Pronouns, things and plural marks are matched but not captured, and they add
                    // no gap, so group numbering follows only the numeric gaps and names.
                    case 'P':
                        re += "(?:He|She)";
                        break;
                    case 'p':
                        re += "(?:he|she)";
                        break;
                    case 'H':
                        re += "(?:his|her)";
                        break;
                    case 'T':
                        re += "[a-z]+(?: [a-z]+)?";
                        break;
                    case 's':
                        re += "s?";
                        break;
                    }
                    continue;
                }
                // Regex metacharacters in the literal wording, such as its full stops and question
                // mark, are escaped so they match only themselves.
                if (std::string("\\^$.|?*+()[]{}").find(w[i]) != std::string::npos)
                    re += '\\';
                re += w[i++];
            }
            out.push_back({&s, std::regex(re), gaps});
        }
        return out;
    }();
    return all;
}

std::optional<double> gapValue(Gap gap, const std::string& text) {
    switch (gap) {
    case Gap::number:
        return readNumber(text);
    // "half" alone is one half. Otherwise the text is a count word, a space and a part word: "two
    // thirds" gives 2/3.
    case Gap::fraction: {
        if (text == "half")
            return 0.5;
        const auto space = text.find(' ');
        return fractionWords(text.substr(0, space), text.substr(space + 1));
    }
    case Gap::coin:
        // Cents per coin. The regex lets only these four words through, so the last branch is
        // quarters.
        return text == "pennies" ? 1 : text == "nickels" ? 5 : text == "dimes" ? 10 : 25;
    case Gap::times:
        return text == "twice" ? 2 : text == "three times" ? 3 : text == "four times" ? 4 : 5;
    // Minutes counted from 0:00 on the clock face: "7:45" gives 7 × 60 + 45 = 465, so a movie from
    // 7:45 to 9:10 lasts 550 − 465 = 85 minutes.
    case Gap::clock: {
        const auto colon = text.find(':');
        return std::stod(text.substr(0, colon)) * 60 + std::stod(text.substr(colon + 1));
    }
    // Names carry no value; solveStory skips them before calling here.
    case Gap::name:
        break;
    }
    return std::nullopt;
}

} // namespace

std::optional<double> solvePuzzleStem(const std::string& stem, std::string& why) {
    // Equations are separated by a full stop; "= ?" marks the one asking for the answer.
    std::vector<std::pair<ExprPtr, ExprPtr>> equations;
    ExprPtr target;
    // The stem is split at ". " rather than at every full stop, so decimal points stay inside
    // their numbers. Once no separator is left, from moves past the end and the loop stops; a
    // final full stop is trimmed from the last part.
    std::size_t from = 0;
    std::string text = stem;
    while (from <= text.size()) {
        std::size_t dot = text.find(". ", from);
        std::string part =
            text.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
        if (!part.empty() && part.back() == '.')
            part.pop_back();
        from = dot == std::string::npos ? text.size() + 1 : dot + 2;
        // Blank parts, such as the one after a trailing separator, are skipped.
        if (part.find_first_not_of(' ') == std::string::npos)
            continue;
        const auto eq = part.find(" = ");
        // Each part must hold exactly one " = " with spaces around it.
        if (eq == std::string::npos || part.find(" = ", eq + 1) != std::string::npos) {
            why = "\"" + part + "\" is not one equation";
            return std::nullopt;
        }
        const auto lt = tokensOf(part.substr(0, eq)), rt = tokensOf(part.substr(eq + 3));
        Parser pl{lt}, pr{rt};
        ExprPtr l = pl.expr(), r = pr.expr();
        // Both sides must parse cleanly and use up every token: "● + ● = 10" gives the sides ● + ●
        // and 10.
        if (!pl.ok || !pr.ok || pl.i != lt.size() || pr.i != rt.size()) {
            why = "cannot read \"" + part + "\"";
            return std::nullopt;
        }
        // A right side that is just "?" makes the left side the target, and a later such part
        // replaces an earlier one. Every other part is an equation to solve.
        if (rt.size() == 1 && rt[0] == "?")
            target = l; // "... = ?": the answer is what the left side comes to
        else
            equations.push_back({l, r});
    }
    // Every unknown but the target's "?" comes from the equations, which are linear in them:
    // the residuals L − R are read at a few points and solved as a linear system.
    std::set<std::string> names;
    // Only the equations' unknowns are solved for; the target's symbols are checked against the
    // solved set afterwards.
    for (const auto& [l, r] : equations) {
        unknownsOf(*l, names);
        unknownsOf(*r, names);
    }
    const std::vector<std::string> vars(names.begin(), names.end());
    const std::size_t n = vars.size();
    // At most three unknowns, and at least as many equations as unknowns; n = 0 means there is
    // nothing to solve.
    if (n == 0 || n > 3 || equations.size() < n) {
        why = "the stem gives " + std::to_string(equations.size()) + " equations for " +
              std::to_string(n) + " unknowns";
        return std::nullopt;
    }
    // Left side minus right side at the point x, where x[v] stands for vars[v] in the sorted order
    // the set gave.
    auto residual = [&](std::size_t k, const std::vector<double>& x) {
        std::map<std::string, double> at;
        for (std::size_t v = 0; v < n; ++v)
            at[vars[v]] = x[v];
        return evalExpr(*equations[k].first, at) - evalExpr(*equations[k].second, at);
    };
    std::vector<std::vector<double>> rows; // coefficients, then the constant on the right
    for (std::size_t k = 0; k < equations.size(); ++k) {
        // Coefficients by differences: the residual at zero is the constant, and each unit
        // vector's residual minus that constant is one coefficient. For "● + ● = 10", the residual
        // is −10 at 0 and −8 at 1, so the coefficient is 2 and the row becomes 2 | 10.
        const std::vector<double> zero(n, 0.0);
        const double c0 = residual(k, zero);
        std::vector<double> row;
        for (std::size_t v = 0; v < n; ++v) {
            std::vector<double> x = zero;
            x[v] = 1;
            row.push_back(residual(k, x) - c0);
        }
        // Linear: the residual at another point is what the coefficients say.
        std::vector<double> probe(n);
        // The point (3, 5, 7, …) tests the coefficients. For ● + ● = 10, the prediction −10 + 2 ×
        // 3 = −4 equals the residual 6 − 10. For ● × ● = 6, the prediction −6 + 3 = −3 misses the
        // residual 9 − 6 = 3, so that equation is refused.
        double predicted = c0;
        for (std::size_t v = 0; v < n; ++v) {
            probe[v] = 3.0 + 2.0 * v;
            predicted += row[v] * probe[v];
        }
        if (!near(predicted, residual(k, probe))) {
            why = "an equation is not linear in its unknowns";
            return std::nullopt;
        }
        // The constant moves to the right-hand side with its sign flipped, giving the row
        // coefficients · x = −c0.
        row.push_back(-c0);
        rows.push_back(row);
    }
    // Gaussian elimination; a system without exactly one solution fails.
    std::size_t rank = 0;
    // Each column's pivot row clears that column from every other row, above and below, so
    // afterwards rows[v] holds only vars[v] with its coefficient. Every column must find a pivot
    // of at least 1e−9 in size; otherwise some unknown is left undetermined.
    for (std::size_t col = 0; col < n; ++col) {
        // rank always equals col here, because a column without a pivot returns at once.
        std::size_t pivot = rank;
        while (pivot < rows.size() && std::abs(rows[pivot][col]) < 1e-9)
            ++pivot;
        if (pivot == rows.size()) {
            why = "the equations leave an unknown open: many answers fit";
            return std::nullopt;
        }
        std::swap(rows[rank], rows[pivot]);
        for (std::size_t k = 0; k < rows.size(); ++k)
            if (k != rank) {
                const double f = rows[k][col] / rows[rank][col];
                for (std::size_t c = col; c <= n; ++c)
                    rows[k][c] -= f * rows[rank][c];
            }
        ++rank;
    }
    // Rows beyond n are the extra equations. After elimination their coefficients are zero, so a
    // nonzero constant means they disagree with the rest.
    for (std::size_t k = n; k < rows.size(); ++k)
        if (std::abs(rows[k][n]) > 1e-6) {
            why = "the equations contradict each other: no answer fits";
            return std::nullopt;
        }
    std::map<std::string, double> at;
    // Each unknown is its row's constant divided by its diagonal coefficient: 10 ÷ 2 = 5 for ●
    // above.
    for (std::size_t v = 0; v < n; ++v)
        at[vars[v]] = rows[v][n] / rows[v][v];
    // With a target, every symbol in it must have been solved: "● + ● = 10. ● × 3 = ?" returns 15.
    if (target) {
        std::set<std::string> needed;
        unknownsOf(*target, needed);
        for (const auto& v : needed)
            if (!at.count(v)) {
                why = "the question uses " + v + ", which no equation gives";
                return std::nullopt;
            }
        return evalExpr(*target, at);
    }
    // Without a target line, the question mark must itself be an unknown of the equations, as in
    // "? + 3 = 8", which gives 5.
    if (!at.count("?")) {
        why = "nothing asks for the question mark";
        return std::nullopt;
    }
    return at["?"];
}

// Counts the operator words of the whole raw stem, equations and question alike, with each "of"
// adding two. Operators count only as separate words, and equals signs are not counted. "● + ● =
// 10. ● × 3 = ?" counts 2.
int puzzleStemSteps(const std::string& stem) {
    std::istringstream in(stem);
    int steps = 0;
    for (std::string w; in >> w;)
        if (w == "+" || w == "-" || w == kMinus || w == "\u00D7" || w == "\u00F7")
            ++steps;
        else if (w == "of")
            steps += 2;
    return steps;
}

// The tolerance grows with the answer once it passes 1: 1e−6 for small answers, 1e−3 for an answer
// of 1000. The solved value must appear on exactly one choice, and that choice must be the key.
std::string checkPuzzleStem(const Json& item) {
    const std::string stem = item.value("stem", Json::object()).value("text", "");
    std::string why;
    const auto answer = solvePuzzleStem(stem, why);
    if (!answer)
        return why;
    const auto values = choiceValues(item);
    std::vector<std::string> hits;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] && std::abs(*values[i] - *answer) < 1e-6 * std::max(1.0, std::abs(*answer)))
            hits.push_back(item.at("choices")[i].value("id", "?"));
    if (hits.size() != 1)
        return "solving the stem gives " + std::to_string(*answer) + ", which " +
               std::to_string(hits.size()) + " choices show";
    if (hits[0] != item.value("answer", ""))
        return "solving the stem gives " + hits[0] + ", the item says " + item.value("answer", "");
    return "";
}

std::optional<SolvedStory> solveStory(const std::string& stem, std::string& why) {
    std::vector<SolvedStory> found;
    // Every compiled shape is tried against the whole stem; nothing keeps two shapes from matching
    // the same stem, so the number of matches is checked afterwards.
    for (const auto& c : compiledShapes()) {
        std::smatch m;
        if (!std::regex_match(stem, m, c.re))
            continue;
        SolvedStory s;
        s.shape = c.shape->name;
        s.steps = c.shape->steps;
        bool ok = true;
        // Numbers are gathered from the capture groups in order, skipping names, so in gets-more
        // groups 2 and 3 give v[0] and v[1]. An unreadable gap drops this shape.
        for (std::size_t g = 0; g < c.gaps.size() && ok; ++g) {
            if (c.gaps[g] == Gap::name)
                continue;
            const auto v = gapValue(c.gaps[g], m[g + 1].str());
            ok = v.has_value();
            if (v)
                s.numbers.push_back(*v);
        }
        if (!ok)
            continue;
        s.answer = c.shape->answer(s.numbers);
        found.push_back(s);
    }
    // Zero matches means a wording no shape knows, and two or more means an ambiguous one; either
    // way nothing is solved.
    if (found.size() != 1) {
        why = found.empty() ? "the story is not one the checker can read"
                            : "the story reads as " + std::to_string(found.size()) + " kinds";
        return std::nullopt;
    }
    // A division by zero in an answer formula, such as ratio-change with equal ratio terms, gives
    // an infinity or NaN and is refused here.
    if (!std::isfinite(found[0].answer)) {
        why = "the story has no answer";
        return std::nullopt;
    }
    return found[0];
}

std::string checkStory(const Json& item) {
    std::string why;
    const auto solved = solveStory(item.value("stem", Json::object()).value("text", ""), why);
    if (!solved)
        return why;
    // The cents test below runs before the choices are counted, so an answer that is not whole
    // cents is reported even when no choice shows it. For example, 2.5 is 250 whole cents and
    // passes, while 1/3 passes only when a matching choice writes it with the fraction slash.
    const double answer = solved->answer;
    const auto values = choiceValues(item);
    std::vector<std::string> hits;
    bool asFraction = false;
    // Choices match within a tolerance relative to the answer's size. asFraction follows the last
    // matching choice and is true when that choice's text uses the fraction slash.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] && std::abs(*values[i] - answer) < 1e-6 * std::max(1.0, std::abs(answer))) {
            hits.push_back(item.at("choices")[i].value("id", "?"));
            asFraction =
                item.at("choices")[i].value("text", "").find("\u2044") != std::string::npos;
        }
    // An answer is a whole number of cents, or a part of a whole written as a fraction.
    if (!asFraction && std::abs(answer * 100 - std::round(answer * 100)) > 1e-6)
        return "the story's answer, " + std::to_string(answer) + ", is not in whole cents";
    if (hits.size() != 1)
        return "the story works out to " + std::to_string(answer) + ", which " +
               std::to_string(hits.size()) + " choices show";
    if (hits[0] != item.value("answer", ""))
        return "the story works out to " + hits[0] + ", the item says " + item.value("answer", "");
    return "";
}

// A two-rule grid must also need at least two steps in the key's simplest reading, so any one-step
// reading that fits the key, in either direction, fails the item.
std::string checkTwoRuleGrid(const Json& item) {
    int steps = 0;
    if (std::string why = checkGrid(item, steps); !why.empty())
        return why;
    return steps < 2 ? "a rule of one step along one direction gives the answer" : "";
}

// The same grid check, with no floor on the steps.
std::string checkReadGrid(const Json& item) {
    int steps = 0;
    return checkGrid(item, steps);
}

NumbersShown numbersIn(const std::string& text) {
    NumbersShown out;
    // Groups: 1 is the sign, 2 the digits with their decimal part, 3 the decimal part alone, 4 a
    // percent sign.
    static const std::regex number("(\u2212|-)?(\\d+(\\.\\d+)?)(%)?");
    static const std::regex fraction(
        "\u2044|\\b(half|halves|thirds?|fourths?|quarters?|fifths?|sixths?|eighths?|tenths?)\\b");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number);
         it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        const std::size_t at = static_cast<std::size_t>(m.position(0));
        // A match right after a digit or a point continues an earlier number, like the 5 in
        // "1.2.5", and is skipped.
        if (at > 0 && (isDigit(text[at - 1]) || text[at - 1] == '.'))
            continue;
        bool negative = m[1].matched;
        // A minus after a number, a bracket, a question mark or a shape ("12 − 5", "● − 9")
        // is an operation; anywhere else it is the sign of its number ("5, −1", "3 → −5").
        if (negative) {
            // Looks back past spaces to the previous character to decide between a sign and an
            // operation.
            std::size_t p = at;
            while (p > 0 && text[p - 1] == ' ')
                --p;
            const std::string before = text.substr(0, p);
            const bool operation =
                p > 0 && (isDigit(text[p - 1]) || text[p - 1] == ')' || text[p - 1] == '?' ||
                          before.ends_with("\u25CF") || before.ends_with("\u25A0"));
            negative = !operation;
        }
        // The magnitude without its sign, so largest tracks the biggest absolute value shown: 7
        // for "−7".
        const double v = std::stod(m[2].str());
        out.largest = std::max(out.largest, v);
        // Kinds are difficulty-model flags OR-ed over all numbers. A number starts as whole; a
        // nonzero negative becomes negative instead; a decimal part adds decimal and removes
        // whole; a percent sign removes whole and adds percent. "−2.5%" gives negative, decimal
        // and percent.
        unsigned k = dm::whole;
        if (negative && v != 0)
            k = dm::negative;
        if (m[3].matched)
            k |= dm::decimal, k &= ~dm::whole;
        if (m[4].matched)
            k = (k & ~dm::whole) | dm::percent;
        out.kinds |= k;
    }
    // Any fraction slash or fraction word in the text adds the fraction flag once, without adding
    // a number.
    if (std::regex_search(text, fraction))
        out.kinds |= dm::fraction;
    return out;
}

// Counts binary operators only. An operator counts when a value, meaning a digit, a point or a
// closing bracket, came before it, so a leading sign, or one after an opening bracket or another
// operator, is skipped. "3 × (−2 + 5)" counts × and +, giving 2.
int operationsIn(const std::string& expr) {
    int ops = 0;
    bool afterValue = false;
    for (std::size_t i = 0; i < expr.size();) {
        const char c = expr[i];
        if (c == ' ') {
            ++i;
            continue;
        }
        if (isDigit(c) || c == '.' || c == ')') {
            afterValue = true;
            ++i;
            continue;
        }
        if (c == '(') {
            afterValue = false;
            ++i;
            continue;
        }
        std::size_t len = 1;
        bool op = c == '+' || c == '-' || c == '*' || c == '/';
        // Multi-byte signs are compared as whole byte sequences and stepped over in one move; any
        // other character advances one byte and resets afterValue.
        for (const char* sign : {"\u2212", "\u00D7", "\u00F7"})
            if (expr.compare(i, std::char_traits<char>::length(sign), sign) == 0) {
                op = true;
                len = std::char_traits<char>::length(sign);
            }
        if (op && afterValue)
            ++ops;
        afterValue = false;
        i += len;
    }
    return ops;
}

// One step for a constant difference or a constant ratio, two for anything else, and 0 for fewer
// than three terms. 2 4 8 16 is one step by its ratio of 2; 1 2 4 7 is two.
int seriesSteps(const std::vector<double>& t) {
    const std::size_t n = t.size();
    if (n < 3)
        return 0;
    bool step = true, ratio = true;
    for (std::size_t i = 2; i < n; ++i) {
        step = step && near(t[i] - t[i - 1], t[1] - t[0]);
        ratio = ratio && !near(t[i - 1], 0) && !near(t[0], 0) && near(t[i] / t[i - 1], t[1] / t[0]);
    }
    return step || ratio ? 1 : 2;
}

// Builds a text key for the question an item asks, so two items with the same key count as one
// question. The answer part is the keyed choice's value printed with six decimals, or empty when
// that choice has no numeric value.
std::string numberQuestion(const Json& item) {
    const Json& rule = ruleOf(item);
    std::string answer;
    const auto values = choiceValues(item);
    for (std::size_t i = 0; i < values.size(); ++i)
        if (item.at("choices")[i].value("id", "") == item.value("answer", "") && values[i])
            answer = std::to_string(*values[i]);
    // Groups to count and written numbers are different questions for a child.
    const std::string format = item.contains("layout") ? "pictures " : "";
    // A word problem is its kind of story and its numbers, whoever is in it and whatever they
    // count.
    if (item.value("subtest", "") == "arithmetic_reasoning") {
        std::string why;
        if (const auto story =
                solveStory(item.value("stem", Json::object()).value("text", ""), why)) {
            // Example key for 3 dimes and 2 nickels, whoever owns them:
            // story:coins|3.000000|10.000000|2.000000|5.000000=40.000000.
            std::string key = format + "story:" + story->shape;
            for (double v : story->numbers)
                key += "|" + std::to_string(v);
            return key + "=" + answer;
        }
    }
    // Otherwise, the first of terms, pairs, rows or puzzle found in the rule identifies the
    // question, dumped as JSON, with the given number appended when one is recorded.
    for (const char* part : {"terms", "pairs", "rows", "puzzle"})
        if (rule.contains(part))
            return format + part + ":" + rule[part].dump() + "=" + answer +
                   (rule.contains("given") ? "|" + rule["given"].dump() : "");
    // Last resort: the rule's expression text, without the pictures prefix. An item with neither
    // gives just "expr:=" followed by its answer.
    return "expr:" + rule.value("expr", "") + "=" + answer;
}

WordReport checkNumbers(const PackView& pack) {
    WordReport r;
    const int grade = familyGrade(pack.slug);
    // A slug that names no grade yields an empty report.
    if (grade < 0)
        return r;
    const dm::Family family = dm::familyOfGrade(grade);
    // Items are indexed by id so that sections, which list ids, can reach them; a later item with
    // a repeated id replaces an earlier one.
    std::map<std::string, const Json*> byId;
    for (const auto& item : pack.items)
        byId[item.value("id", "")] = &item;
    for (const auto& section : pack.pack.at("sections")) {
        const std::string key = section.value("key", "");
        if (!numberSections().count(key))
            continue;
        std::set<std::string> distinct;
        // Per difficulty, how many items show a non-whole kind of number and how many items there
        // are in all; these are compared with the model's percentage after the loop.
        std::map<int, std::pair<int, int>> notWhole; // difficulty -> (items showing, items)
        for (const auto& idJson : section.at("items")) {
            auto it = byId.find(idJson.get<std::string>());
            // Ids that a section lists but the pack lacks are skipped without a finding.
            if (it == byId.end())
                continue;
            const Json& item = *it->second;
            const std::string id = item.value("id", "?");
            // Difficulty defaults to 3 when the item records none.
            const int d = item.value("difficulty", 3);
            distinct.insert(numberQuestion(item));
            // What the child sees: the stem and the choices, or the groups the pictures count.
            NumbersShown shown = numbersIn(item.value("stem", Json::object()).value("text", ""));
            // A grid's numbers stand apart: a minus before one is its sign, never taking away.
            if (key == "number_matrix")
                for (const auto& row :
                     gridShown(item.value("stem", Json::object()).value("text", "")))
                    for (const auto& v : row)
                        if (v && *v < 0)
                            shown.kinds |= dm::negative;
            for (const auto& ch : item.at("choices")) {
                const NumbersShown c = numbersIn(ch.value("text", ""));
                shown.kinds |= c.kinds;
                shown.largest = std::max(shown.largest, c.largest);
            }
            // When there is no stem, or the text shows no number at all, the rule's recorded
            // numbers count as whole numbers, and their absolute values feed largest.
            if (!item.contains("stem") || shown.kinds == 0)
                for (const char* part : {"terms", "pairs", "values", "given"})
                    for (double v : numbersOf(ruleOf(item).value(part, Json())))
                        shown.largest = std::max(shown.largest, std::abs(v)),
                        shown.kinds |= dm::whole;
            // −1 means no step count was measured, which turns off the step bound below; only the
            // branch for the item's section sets it.
            int steps = -1;
            std::string why, story;
            // One solver runs per item, chosen by section. number_series counts steps from the
            // recorded terms, and other sections with an expr use operationsIn.
            if (key == "number_analogies")
                why = checkAnalogy(item, steps);
            else if (key == "number_matrix")
                why = checkGrid(item, steps);
            else if (key == "numeric_inference")
                why = checkInference(item);
            else if (key == "number_series")
                steps = seriesSteps(numbersOf(ruleOf(item).value("terms", Json())));
            else if (key == "arithmetic_reasoning") {
                // Solved from the story's wording; the steps are those its kind of story asks.
                std::string unread;
                if (const auto solved =
                        solveStory(item.value("stem", Json::object()).value("text", ""), unread)) {
                    steps = solved->steps;
                    story = solved->shape;
                }
                // The story is checked separately from measuring its steps. A story that cannot be
                // read leaves steps at −1 and is reported here with checkStory's reason.
                if (const std::string solved = checkStory(item); !solved.empty())
                    add(r, key, {pack.slug, id, "solve", solved});
            } else if (ruleOf(item).contains("expr"))
                steps = operationsIn(ruleOf(item).value("expr", ""));
            // Written puzzles are solved from their equations, not from the recorded answer,
            // and their steps are counted from what the stem asks.
            const std::string stemText = item.value("stem", Json::object()).value("text", "");
            // For written puzzles, the stem's operator count replaces any count taken from the
            // expression.
            if (key == "number_puzzles" && stemText.find(" = ") != std::string::npos) {
                steps = puzzleStemSteps(stemText);
                if (const std::string solved = checkPuzzleStem(item); !solved.empty())
                    add(r, key, {pack.slug, id, "solve", solved});
            }
            if (!why.empty())
                add(r, key, {pack.slug, id, "numbers-rule", why});
            // Counted before the bounds lookup, so items without bounds still enter the
            // percentage.
            auto& [showing, count] = notWhole[d];
            ++count;
            if (shown.kinds & dm::kNotWhole)
                ++showing;
            // No bounds for this section, family, difficulty and grade means none of the checks
            // below applies to the item.
            const dm::Bounds* b = dm::boundsFor(key, family, d, grade);
            if (!b)
                continue;
            if (!story.empty() && !b->stories.empty() &&
                std::find(b->stories.begin(), b->stories.end(), story) == b->stories.end())
                add(r, key,
                    {pack.slug, id, "story-kind",
                     "tells a " + story + " story, which difficulty " + std::to_string(d) +
                         " of grade " + std::to_string(grade) + " (" + dm::familyName(family) +
                         ") does not tell"});
            // Any kind flag outside the allowed set is a finding.
            if (shown.kinds & ~b->kinds)
                add(r, key,
                    {pack.slug, id, "number-kinds",
                     "shows a kind of number " + std::string(dm::familyName(family)) +
                         " difficulty " + std::to_string(d) + " does not allow"});
            // A maxNumber of 0 or less means no limit; the small margin keeps a value equal to the
            // bound from failing through rounding.
            if (b->maxNumber > 0 && shown.largest > b->maxNumber + 1e-9)
                add(r, key,
                    {pack.slug, id, "number-range",
                     "shows " + std::to_string(shown.largest) + ", above " +
                         std::to_string(b->maxNumber)});
            if (steps >= 0 && (steps < b->minSteps || steps > b->maxSteps))
                add(r, key,
                    {pack.slug, id, "steps",
                     "asks " + std::to_string(steps) + " steps where the difficulty model wants " +
                         std::to_string(b->minSteps) + " to " + std::to_string(b->maxSteps)});
        }
        for (const auto& [d, counts] : notWhole) {
            const dm::Bounds* b = dm::boundsFor(key, family, d, grade);
            // The integer form of showing / count < percent / 100: 3 of 10 against 40% gives 300 <
            // 400, which is a finding.
            if (b && counts.second > 0 && counts.first * 100 < b->notWholePercent * counts.second)
                add(r, key,
                    {pack.slug, key, "number-kinds",
                     std::to_string(counts.first) + " of " + std::to_string(counts.second) +
                         " items of difficulty " + std::to_string(d) +
                         " show a negative, fraction, decimal or percent; the model wants " +
                         std::to_string(b->notWholePercent) + "%"});
        }
        // Each section needs at least kMinDistinct different numberQuestion keys; repeats of a
        // question count once.
        if (distinct.size() < kMinDistinct)
            add(r, key,
                {pack.slug, key, "variety",
                 "has " + std::to_string(distinct.size()) + " different questions, fewer than " +
                     std::to_string(kMinDistinct)});
    }
    return r;
}

// Passes checkFarReuse the sections to compare, numberQuestion as the identity of a question
// across packs, and a predicate that accepts every number section whatever int list it receives.
WordReport checkNumbersAcrossPacks(const std::vector<PackView>& packs) {
    return checkFarReuse(
        packs, {[](const std::string& section) { return numberSections().count(section) > 0; },
                numberQuestion,
                [](const std::string& section, const std::vector<int>&) {
                    return numberSections().count(section) > 0;
                }});
}

} // namespace qv::packgen
