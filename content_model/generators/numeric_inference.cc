// Numeric inference. Rule recorded in extra "rule" (see answer_rule.h):
//   {"kind":"number","expr":E,"values":[value of each choice],"rows":[[a,b,r]...,[a,b,null]],
//    "op":O,"answerValue":N}
//   Every finished row [a, b, r] turns a and b into r by the operation O (written with a and b,
//   e.g. "a × b − 1"); E is O applied to the last row, and the right choice's value equals E.
//   Candidates are kept only when no other operation of the family list also fits every
//   finished row with a different result, so the rows pin the rule down.
#include "content_model/generators/numeric_inference.h"

#include "content_model/generators/section_kit.h"

#include <algorithm>
#include <functional>

namespace qv::gen {
namespace {

std::string n(int v) {
    return std::to_string(v);
}

struct Op {
    std::string name; // with a and b
    std::function<int(int, int)> apply;
    std::string (*show)(int, int); // the operation on two numbers, as an expression
    int level;                     // 1 simple ... 5 two steps
};

std::string replaceAB(const std::string& pattern, int a, int b) {
    std::string out;
    for (char c : pattern) {
        if (c == 'a')
            out += n(a);
        else if (c == 'b')
            out += n(b);
        else
            out += c;
    }
    return out;
}

const std::vector<std::pair<std::string, int>>& opPatterns() {
    // Expressions in a and b with the difficulty they start at.
    static const std::vector<std::pair<std::string, int>> all{
        {"a + b", 1},     {"a − b", 1},     {"a + b + 1", 2},   {"a + b − 1", 2},
        {"a × b", 2},     {"a − b + 2", 3}, {"(a + b) × 2", 3}, {"a × 2 + b", 3},
        {"a × b + 1", 4}, {"a × b − 1", 4}, {"a × 2 − b", 4},   {"(a − b) × 3", 4},
        {"a × b − a", 5}, {"a × b + b", 5}, {"(a + b) × 3", 5}, {"a × 3 − b", 5},
        {"a × a − b", 5}, {"a + b × 2", 4}, {"a + b + 10", 3},  {"a + b − 2", 2},
    };
    return all;
}

// A tiny evaluator for the patterns above (+ − × and brackets, left to right with × first).
int evalPattern(const std::string& pattern, int a, int b) {
    std::string s;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.compare(i, 2, "×") == 0) { // "×" is two bytes in UTF-8
            s += '*';
            ++i;
        } else if (pattern.compare(i, 3, "−") == 0) {
            s += '-';
            i += 2;
        } else if (pattern[i] == 'a') {
            s += 'A';
        } else if (pattern[i] == 'b') {
            s += 'B';
        } else if (pattern[i] != ' ') {
            s += pattern[i];
        }
    }
    std::size_t at = 0;
    std::function<long(void)> sum, product, atom;
    atom = [&]() -> long {
        const char c = s[at++];
        if (c == '(') {
            long v = sum();
            ++at;
            return v;
        }
        if (c == 'A')
            return a;
        if (c == 'B')
            return b;
        long v = c - '0';
        while (at < s.size() && s[at] >= '0' && s[at] <= '9')
            v = v * 10 + (s[at++] - '0');
        return v;
    };
    product = [&]() -> long {
        long v = atom();
        while (at < s.size() && s[at] == '*') {
            ++at;
            v *= atom();
        }
        return v;
    };
    sum = [&]() -> long {
        long v = product();
        while (at < s.size() && (s[at] == '+' || s[at] == '-')) {
            const char op = s[at++];
            v = op == '+' ? v + product() : v - product();
        }
        return v;
    };
    return static_cast<int>(sum());
}

// Whether every simple rule in a and b that a child might find (a rule with one number to
// find: a + b + r, a − b + r, a × b + r, p × a ± b, a ± q × b, (a ± b) × k, a × b ± a or b,
// a × a ± b) gives the same answer on the question row once it fits every finished row: two
// rows with the same first number 9 cannot tell 2 × a + b from a + b + 9.
bool rowsPinRule(const std::vector<std::pair<int, int>>& rows, const std::vector<int>& results,
                 int answer) {
    const auto& [qa, qb] = rows.back();
    auto agrees = [&](auto rule) {
        for (std::size_t r = 0; r + 1 < rows.size(); ++r)
            if (rule(rows[r].first, rows[r].second) != results[r])
                return true; // does not fit, so it cannot disagree
        return rule(qa, qb) == answer;
    };
    for (int r = -20; r <= 20; ++r)
        if (!agrees([&](int a, int b) { return a + b + r; }) ||
            !agrees([&](int a, int b) { return a - b + r; }) ||
            !agrees([&](int a, int b) { return a * b + r; }))
            return false;
    for (int k = 2; k <= 4; ++k)
        if (!agrees([&](int a, int b) { return k * a + b; }) ||
            !agrees([&](int a, int b) { return k * a - b; }) ||
            !agrees([&](int a, int b) { return a + k * b; }) ||
            !agrees([&](int a, int b) { return a - k * b; }) ||
            !agrees([&](int a, int b) { return (a + b) * k; }) ||
            !agrees([&](int a, int b) { return (a - b) * k; }))
            return false;
    return agrees([](int a, int b) { return a * b + a; }) &&
           agrees([](int a, int b) { return a * b - a; }) &&
           agrees([](int a, int b) { return a * b + b; }) &&
           agrees([](int a, int b) { return a * b - b; }) &&
           agrees([](int a, int b) { return a * a + b; }) &&
           agrees([](int a, int b) { return a * a - b; });
}

struct Inference {
    std::string pattern;
    std::vector<std::pair<int, int>> rows; // the last row is the question
    int answer = 0;
};

std::vector<Inference> candidates(const PackContext& pack, int d) {
    const double f = kit::levelFraction(pack);
    const int top = static_cast<int>(9 + 8 * f);
    const int shownRows = d >= 4 ? 3 : 2; // finished rows
    std::vector<Inference> out;
    Rng pairs(Rng::mix(static_cast<std::uint64_t>(d), "numeric_inference/" + pack.level));
    for (const auto& [pattern, level] : opPatterns()) {
        if (level != d && !(d == 5 && level == 4))
            continue;
        for (int attempt = 0; attempt < 60; ++attempt) {
            Inference inf;
            inf.pattern = pattern;
            bool ok = true;
            for (int r = 0; r <= shownRows; ++r) {
                const int a = pairs.range(2, top), b = pairs.range(1, std::max(2, a - 1));
                inf.rows.push_back({a, b});
                const int v = evalPattern(pattern, a, b);
                ok = ok && v >= 0 && v <= 150;
            }
            // Rows must differ, and no other pattern may fit the finished rows but answer
            // differently.
            for (std::size_t i = 0; i < inf.rows.size(); ++i)
                for (std::size_t j = i + 1; j < inf.rows.size(); ++j)
                    ok = ok && inf.rows[i] != inf.rows[j];
            if (!ok)
                continue;
            const auto& [qa, qb] = inf.rows.back();
            inf.answer = evalPattern(pattern, qa, qb);
            for (const auto& [other, otherLevel] : opPatterns()) {
                bool fits = true;
                for (int r = 0; r < shownRows; ++r)
                    fits = fits && evalPattern(other, inf.rows[r].first, inf.rows[r].second) ==
                                       evalPattern(pattern, inf.rows[r].first, inf.rows[r].second);
                if (fits && evalPattern(other, qa, qb) != inf.answer)
                    ok = false;
            }
            std::vector<int> results;
            for (int r = 0; r < shownRows; ++r)
                results.push_back(evalPattern(pattern, inf.rows[r].first, inf.rows[r].second));
            if (ok && rowsPinRule(inf.rows, results, inf.answer))
                out.push_back(inf);
        }
    }
    return out;
}

class NumericInference : public SectionGenerator {
public:
    std::string key() const override { return "numeric_inference"; }
    int version() const override { return 2; }

    SectionInfo info(const PackContext& pack) const override {
        return {"Numeric Inference", kit::numberBattery(pack),
                "In each row, two numbers turn into the number after the arrow by the same rule. "
                "Find the rule, then choose the number that finishes the last row.",
                "Working out a hidden number rule from examples and applying it."};
    }

    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const int d = std::clamp(difficulty, 1, 5);
        std::vector<Inference> list = candidates(pack, d);
        const Inference& inf = kit::pickCandidate(list, pack, key(), d, seed);
        Rng rng = kit::rngFor(seed, key());
        const auto& [qa, qb] = inf.rows.back();
        std::vector<int> near{inf.answer + 1, inf.answer - 1, qa + qb, qa * qb,
                              inf.answer + 2, inf.answer - 2, qa - qb};
        const std::vector<int> wrong =
            kit::numberDistractors(inf.answer, near, pack.choices - 1, rng);

        Generated out;
        Item& item = out.item =
            kit::startItem(pack, key(), kit::numberBattery(pack), d, {"number rules"});
        std::string stem;
        Json rows = Json::array();
        for (std::size_t r = 0; r < inf.rows.size(); ++r) {
            const auto& [a, b] = inf.rows[r];
            const bool last = r + 1 == inf.rows.size();
            stem += n(a) + ", " + n(b) + " → " + (last ? "?" : n(evalPattern(inf.pattern, a, b)));
            if (!last)
                stem += "\n";
            rows.push_back(last ? Json{a, b, nullptr} : Json{a, b, evalPattern(inf.pattern, a, b)});
        }
        item.stem.text = stem;
        Json values;
        const std::string letter = kit::placeChoices(item, {n(inf.answer), "", inf.answer},
                                                     kit::asNumberChoices(wrong), rng, &values);
        const std::string expr = replaceAB(inf.pattern, qa, qb);
        std::string rule;
        for (char c : inf.pattern)
            rule += c == 'a'   ? std::string("the first number")
                    : c == 'b' ? std::string("the second number")
                               : std::string(1, c);
        item.explanation.text = kit::explain("The rule is: " + rule + ". For the last row, " +
                                                 expr + " = " + n(inf.answer) + ".",
                                             letter);
        item.extra["rule"] = kit::numberRuleFor(
            item, expr, {},
            {{"values", values}, {"rows", rows}, {"op", inf.pattern}, {"answerValue", inf.answer}});
        return out;
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makeNumericInferenceGenerator() {
    return std::make_unique<NumericInference>();
}

} // namespace qv::gen
