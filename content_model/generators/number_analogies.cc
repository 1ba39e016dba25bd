// Number analogies. Rule recorded in extra "rule" (see answer_rule.h):
//   {"kind":"number","expr":E,"values":[value of each choice],"pairs":[[a,b],...],"given":c}
//   Every pair [a, b] follows one rule b = a × k + c (k may be a fraction, as in halving); E is
//   that rule applied to the given number, and the right choice's value equals E. Readers see
//   two finished pairs, which pin the rule down; young children see one pair of groups to
//   count, and only adding or taking away, never a change that could also be read as doubling
//   or halving.
#include "content_model/generators/number_analogies.h"

#include "content_model/generators/difficulty_model.h"
#include "content_model/generators/number_kit.h"
#include "content_model/generators/picture.h"
#include "content_model/generators/section_kit.h"

#include <algorithm>

namespace qv::gen {
namespace {

struct Analogy {
    std::vector<std::pair<double, double>> pairs; // finished pairs
    double given = 0;
    double answer = 0;
    std::string expr; // the rule applied to the given number
    std::string how;  // the rule in words
    std::vector<num::Miss> misses;
};

std::string n(double v) {
    return num::text(v);
}

// A value inside an expression the checker reads: negatives in brackets.
std::string e(double v) {
    return v < 0 ? "(" + num::text(v) + ")" : num::text(v);
}

// b = a × m + c, shown on two finished pairs. A rule of this form is pinned down by two pairs
// with different first numbers, so no other rule of the family answers differently.
Analogy linearAnalogy(double m, double c, double a1, double a2, double a3) {
    Analogy out;
    auto apply = [&](double a) { return num::tidy(a * m + c); };
    for (double a : {a1, a2})
        out.pairs.push_back({a, apply(a)});
    out.given = a3;
    out.answer = apply(a3);
    const double times = num::tidy(a3 * m);
    const std::string cWords = c >= 0 ? "add " + n(c) : "take away " + n(-c);
    if (m == 1) {
        out.expr = e(a3) + (c >= 0 ? " + " + n(c) : " − " + n(-c));
        out.how = "Each time you " + cWords + ". " + n(a3) + (c >= 0 ? " + " : " − ") +
                  n(std::abs(c)) + " = " + n(out.answer) + ".";
    } else if (c == 0) {
        out.expr = e(a3) + " × " + e(m);
        out.how = "Each number is multiplied by " + n(m) + ". " + n(a3) + " × " + n(m) + " = " +
                  n(out.answer) + ".";
    } else {
        out.expr = "(" + e(a3) + " × " + e(m) + ") + " + e(c);
        out.how = "Multiply by " + n(m) + ", then " + cWords + ". " + n(a3) + " × " + n(m) + " = " +
                  n(times) + ", and " + n(times) + (c >= 0 ? " + " : " − ") + n(std::abs(c)) +
                  " = " + n(out.answer) + ".";
    }
    const double firstGap = out.pairs[0].second - out.pairs[0].first;
    out.misses.push_back({a3 + firstGap, "that adds " + n(firstGap) +
                                             " as in the first pair, but the second pair "
                                             "does not change that way."});
    if (c != 0 && m != 1)
        out.misses.push_back({times, "that forgets to " + cWords + "."});
    if (m != 1)
        out.misses.push_back({num::tidy(a3 * m - c), "that does the second step the wrong way."});
    out.misses.push_back({-out.answer, "the sign is wrong."});
    out.misses.push_back({out.answer + 1, ""});
    return out;
}

// Grades 3 to 5.
std::vector<Analogy> elementaryCandidates(const PackContext& pack, int d) {
    const double f = std::clamp((kit::gradeOf(pack) - 3) / 2.0, 0.0, 1.0);
    const int top = static_cast<int>(14 + 20 * f);
    std::vector<Analogy> out;
    auto triples = [&](int lo, int hi, int step, auto&& each) {
        for (int a1 = lo; a1 <= hi; a1 += step)
            for (int a2 = a1 + step; a2 <= hi; a2 += step)
                for (int a3 = lo; a3 <= hi; a3 += step)
                    if (a3 != a1 && a3 != a2)
                        each(a1, a2, a3);
    };
    switch (d) {
    case 1:
        for (int k = 3; k <= 7 + static_cast<int>(6 * f); k += 2)
            triples(2, top, 4, [&](int a1, int a2, int a3) {
                out.push_back(linearAnalogy(1, k, a1, a2, a3));
            });
        break;
    case 2:
        for (int k = 3; k <= 8 + static_cast<int>(6 * f); k += 2)
            triples(k + 2, top + k, 4, [&](int a1, int a2, int a3) {
                out.push_back(linearAnalogy(1, -k, a1, a2, a3));
            });
        break;
    case 3:
        for (int k = 2; k <= 5 + static_cast<int>(4 * f); ++k)
            triples(3, 10 + static_cast<int>(5 * f), 1, [&](int a1, int a2, int a3) {
                out.push_back(linearAnalogy(k, 0, a1, a2, a3));
            });
        break;
    case 4:
        for (int k = 2; k <= 5 + static_cast<int>(4 * f); ++k)
            triples(2, 10 + static_cast<int>(4 * f), 1, [&](int a1, int a2, int a3) {
                Analogy a = linearAnalogy(1.0 / k, 0, a1 * k, a2 * k, a3 * k);
                a.expr = n(a3 * k) + " ÷ " + n(k);
                a.how =
                    "Each number is divided by " + n(k) + ". " + a.expr + " = " + n(a.answer) + ".";
                out.push_back(a);
            });
        break;
    default:
        for (int k = 2; k <= 3 + static_cast<int>(2 * f); ++k)
            for (int c : {-3, -1, 1, 2, 3, 5})
                triples(2, 9 + static_cast<int>(4 * f), 2, [&](int a1, int a2, int a3) {
                    if (a1 * k + c > 0)
                        out.push_back(linearAnalogy(k, c, a1, a2, a3));
                });
        break;
    }
    return out;
}

// Grades 6 to 8: every rule two steps or a multiplier that is negative, a fraction or a decimal.
std::vector<Analogy> middleCandidates(const PackContext& pack, int d) {
    const double f = std::clamp((kit::gradeOf(pack) - 6) / 1.5, 0.0, 1.0);
    std::vector<Analogy> out;
    auto triples = [&](int lo, int hi, int step, auto&& each) {
        for (int a1 = lo; a1 <= hi; a1 += step)
            for (int a2 = a1 + step; a2 <= hi; a2 += step)
                for (int a3 = lo; a3 <= hi; a3 += step)
                    if (a3 != a1 && a3 != a2)
                        each(a1, a2, a3);
    };
    auto showsNotWhole = [](const Analogy& a) {
        for (const auto& [x, y] : a.pairs)
            if (x < 0 || y < 0 || !num::isWhole(x) || !num::isWhole(y))
                return true;
        return a.answer < 0 || !num::isWhole(a.answer);
    };
    switch (d) {
    case 1: // times, then add or take away
        for (int k = 3; k <= 5 + static_cast<int>(2 * f); ++k)
            for (int c : {-7, -5, -2, 3, 4, 9})
                triples(3, 13, 3, [&](int a1, int a2, int a3) {
                    out.push_back(linearAnalogy(k, c, a1, a2, a3));
                });
        break;
    case 2: // divide, then add or take away
        for (int k = 2; k <= 5 + static_cast<int>(2 * f); ++k)
            for (int c : {-9, -4, 3, 6, 11})
                triples(3, 12, 3, [&](int a1, int a2, int a3) {
                    Analogy a = linearAnalogy(1.0 / k, c, a1 * k, a2 * k, a3 * k);
                    if (a.answer <= 0 || a.pairs[0].second <= 0 || a.pairs[1].second <= 0)
                        return;
                    a.expr = "(" + n(a3 * k) + " ÷ " + n(k) + ") + " + e(c);
                    a.how = "Divide by " + n(k) + ", then " +
                            (c >= 0 ? "add " + n(c) : "take away " + n(-c)) + ". " + n(a3 * k) +
                            " ÷ " + n(k) + " = " + n(a3) + ", and " +
                            (c >= 0 ? n(a3) + " + " + n(c) : n(a3) + " − " + n(-c)) + " = " +
                            n(a.answer) + ".";
                    out.push_back(a);
                });
        break;
    case 3: // into negatives
        for (int c : {-15, -12, -10, -8})
            triples(2, 14, 2, [&](int a1, int a2, int a3) {
                Analogy a = linearAnalogy(1, c, a1, a2, a3);
                if (showsNotWhole(a))
                    out.push_back(a);
            });
        for (int m : {-2, -3})
            for (int c : {-4, 1, 5, 10})
                triples(1, 7, 2, [&](int a1, int a2, int a3) {
                    out.push_back(linearAnalogy(m, c, a1, a2, a3));
                });
        break;
    case 4: // a decimal or fractional multiplier
        for (double m : {0.5, 1.5, 2.5, 0.25, 0.75})
            triples(2, 14, 1, [&](int a1, int a2, int a3) {
                Analogy a = linearAnalogy(m, 0, a1, a2, a3);
                if (showsNotWhole(a) && (a3 % 4 != 0 || m == 0.5 || m == 1.5 || m == 2.5))
                    out.push_back(a);
            });
        break;
    default: // a negative, fractional or decimal multiplier, then add or take away
        for (double m : {-2.0, -0.5, 0.5, 1.5, -3.0})
            for (int c : {-6, -3, 4, 7})
                triples(2, 12, 2, [&](int a1, int a2, int a3) {
                    Analogy a = linearAnalogy(m, c, a1, a2, a3);
                    if (showsNotWhole(a))
                        out.push_back(a);
                });
        break;
    }
    return out;
}

// Young children: one pair of groups; adding or taking away only, and never a pair that
// doubling or halving would also explain.
std::vector<Analogy> youngCandidates(const PackContext& pack, int d) {
    const int most = kit::youngMost(pack) + (d == 5 ? 4 : 0);
    static const std::vector<int> kSteps[] = {{1}, {-1}, {2, -2}, {3, -3}, {4, -4, 5, -5}};
    std::vector<Analogy> out;
    for (int step : kSteps[std::clamp(d, 1, 5) - 1])
        for (int a1 = 1; a1 <= most; ++a1)
            for (int a3 = 1; a3 <= most; ++a3) {
                const int b1 = a1 + step, b3 = a3 + step;
                if (a3 == a1 || b1 < 1 || b3 < 1 || b1 > most || b3 > most)
                    continue;
                const int hi = std::max(a1, b1), lo = std::min(a1, b1);
                if (hi % lo == 0)
                    continue; // 2 → 4 could be adding two or doubling
                Analogy an;
                an.pairs = {{a1, b1}};
                an.given = a3;
                an.answer = b3;
                an.expr = step > 0 ? n(a3) + " + " + n(step) : n(a3) + " − " + n(-step);
                an.how = (step > 0 ? "The top group gets " + n(step) + " more. "
                                   : "The top group loses " + n(-step) + ". ") +
                         std::string("The bottom group changes the same way: ") + an.expr + " = " +
                         n(b3) + ".";
                an.misses = {{double(b1), "that copies the top group instead of changing the "
                                          "bottom one."},
                             {double(a3 - step), "that changes the bottom group the other way."},
                             {double(a3), "that leaves the bottom group as it is."},
                             {double(b3 + 1), "one too many."}};
                out.push_back(an);
            }
    return out;
}

class NumberAnalogies : public SectionGenerator {
public:
    std::string key() const override { return "number_analogies"; }
    int version() const override { return 2; }

    SectionInfo info(const PackContext& pack) const override {
        if (!pack.reader)
            return {"Number Analogies", kit::numberBattery(pack),
                    "Look at the top two boxes. See how the first group changes into the second. "
                    "Then find the group that changes the same way for the bottom box.",
                    "Seeing how one amount turns into another, and using the same change again."};
        return {"Number Analogies", kit::numberBattery(pack),
                "Each number on the left of an arrow changes into the number on the right in the "
                "same way. Find the rule, then choose the number that goes where the question "
                "mark is.",
                "Finding the rule that links pairs of numbers and using it on a new number."};
    }

    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const int d = std::clamp(difficulty, 1, 5);
        std::vector<Analogy> candidates;
        switch (difficulty::familyOf(pack)) {
        case difficulty::Family::primary:
            candidates = youngCandidates(pack, d);
            break;
        case difficulty::Family::elementary:
            candidates = elementaryCandidates(pack, d);
            break;
        case difficulty::Family::middle:
            candidates = middleCandidates(pack, d);
            break;
        }
        const num::Allowed allowed = num::allowedFor(key(), pack, d);
        std::erase_if(candidates, [&](const Analogy& a) {
            bool fits = allowed.fits(a.answer) && allowed.fits(a.given);
            for (const auto& [x, y] : a.pairs)
                fits = fits && allowed.fits(x) && allowed.fits(y);
            return !fits;
        });
        num::keepForGrade(candidates, pack, [](const Analogy& a) {
            std::string k;
            for (const auto& [x, y] : a.pairs)
                k += n(x) + ">" + n(y) + ",";
            return k + n(a.given);
        });
        const Analogy& a = kit::pickCandidate(candidates, pack, key(), d, seed);
        Rng rng = kit::rngFor(seed, key());
        const std::vector<num::Miss> wrong =
            num::wrongChoices(a.answer, a.misses, pack.choices - 1, rng,
                              num::allowedFor(key(), pack, d), num::isWhole(a.answer) ? 1 : 0.5);

        Generated out;
        Item& item = out.item =
            kit::startItem(pack, key(), kit::numberBattery(pack), d, {"number relations"});
        Json values;
        std::string letter;
        if (pack.reader) {
            std::string stem;
            for (const auto& [x, y] : a.pairs)
                stem += n(x) + " → " + n(y) + ",   ";
            item.stem.text = stem + n(a.given) + " → ?";
            letter = kit::placeChoices(item, {n(a.answer), "", a.answer}, num::asChoices(wrong),
                                       rng, &values);
        } else {
            const std::string& thing = rng.pick(kit::countables());
            Json cells = Json::array();
            for (double v : {a.pairs[0].first, a.pairs[0].second, a.given}) {
                cells.push_back(kit::keep(out.pictures, countGroup(thing, static_cast<int>(v))));
                item.assets.push_back(cells.back().get<std::string>());
            }
            cells.push_back(nullptr);
            item.extra["layout"] = {{"type", "matrix2x2"}, {"cells", cells}};
            item.stem.text = "The top group changes into the group next to it. Which group shows "
                             "the same change for the bottom group?";
            std::vector<int> counts;
            for (const auto& m : wrong)
                counts.push_back(static_cast<int>(m.value));
            const kit::ChoiceSpec right =
                kit::countChoices(thing, {static_cast<int>(a.answer)}, out.pictures).front();
            letter = kit::placeChoices(item, right, kit::countChoices(thing, counts, out.pictures),
                                       rng, &values);
        }
        const std::string trap = num::whyNot(wrong);
        item.explanation.text = kit::explain(a.how + (trap.empty() ? "" : " " + trap), letter);
        Json pairs = Json::array();
        for (const auto& [x, y] : a.pairs)
            pairs.push_back({x, y});
        item.extra["rule"] = kit::numberRuleFor(
            item, a.expr, {},
            {{"values", values}, {"pairs", pairs}, {"given", a.given}, {"answerValue", a.answer}});
        return out;
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makeNumberAnalogiesGenerator() {
    return std::make_unique<NumberAnalogies>();
}

} // namespace qv::gen
