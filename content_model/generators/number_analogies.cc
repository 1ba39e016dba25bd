// Number analogies. Rule recorded in extra "rule" (see answer_rule.h):
//   {"kind":"number","expr":E,"values":[value of each choice],"pairs":[[a,b],...],"given":c}
//   Every pair [a, b] follows one rule, b = a × k + c (k may be a fraction, as in halving) or
//   b = a × a + c; E is that rule applied to the given number, and the right choice's value
//   equals E. Readers see two finished pairs, which pin a rule of times then add down, or three
//   for a square (two pairs would fit times then add as well); no rule with a square may fit
//   two pairs and answer otherwise. Young children see one pair of groups to count, and only
//   adding or taking away, never a change that could also be read as doubling or halving.
#include "content_model/generators/number_analogies.h"

#include "content_model/generators/difficulty_model.h"
#include "content_model/generators/number_kit.h"
#include "content_model/generators/picture.h"
#include "content_model/generators/section_kit.h"

#include <algorithm>
#include <cmath>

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
// with different first numbers. The wrong choices are a child's slips: the change of the first
// pair read as adding, one step left out, the steps taken in the wrong order (the multiplier
// applied to the number already moved), the second step the wrong way.
Analogy linearAnalogy(double m, double c, double a1, double a2, double a3, bool divide = false) {
    Analogy out;
    auto apply = [&](double a) { return num::tidy(a * m + c); };
    for (double a : {a1, a2})
        out.pairs.push_back({a, apply(a)});
    out.given = a3;
    out.answer = apply(a3);
    const double times = num::tidy(a3 * m);
    const double k = divide ? num::tidy(1 / m) : m;
    const std::string cWords = c >= 0 ? "add " + n(c) : "take away " + n(-c);
    const std::string first = divide ? e(a3) + " ÷ " + n(k) : e(a3) + " × " + e(m);
    const std::string firstWords = divide ? "Divide by " + n(k) : "Multiply by " + n(m);
    if (m == 1) {
        out.expr = e(a3) + (c >= 0 ? " + " + n(c) : " − " + n(-c));
        out.how = "Each time you " + cWords + ". " + n(a3) + (c >= 0 ? " + " : " − ") +
                  n(std::abs(c)) + " = " + n(out.answer) + ".";
    } else if (c == 0) {
        out.expr = first;
        out.how = (divide ? "Each number is divided by " : "Each number is multiplied by ") + n(k) +
                  ". " + first + " = " + n(out.answer) + ".";
    } else {
        out.expr = "(" + first + ") + " + e(c);
        out.how = firstWords + ", then " + cWords + ". " + first + " = " + n(times) + ", and " +
                  e(times) + (c >= 0 ? " + " : " − ") + n(std::abs(c)) + " = " + n(out.answer) +
                  ".";
    }
    const double firstGap = num::tidy(out.pairs[0].second - out.pairs[0].first);
    const num::Miss additive{
        a3 + firstGap, "that " +
                           (firstGap >= 0 ? "adds " + n(firstGap) : "takes away " + n(-firstGap)) +
                           " as in the first pair, but the second pair "
                           "does not change that way."};
    if (m == 1) {
        // Adding or taking away across a ten: the ten not carried (or not borrowed), the
        // other operation, a ten too many.
        const double ten = c >= 0 ? 10 : -10;
        out.misses.push_back({out.answer - ten, c >= 0 ? "that forgets to carry the ten."
                                                       : "that forgets to take the ten."});
        out.misses.push_back({a3 - c, c >= 0 ? "that takes away instead of adding."
                                             : "that adds instead of taking away."});
        out.misses.push_back({out.answer + ten, "that is ten too far."});
    } else if (c == 0) {
        out.misses.push_back(additive);
        if (m != 1)
            out.misses.push_back({num::tidy(a3 + (a3 * m - a3) * 2), "that changes it twice."});
    } else {
        out.misses.push_back(
            {times, "that stops after the first step and forgets to " + cWords + "."});
        out.misses.push_back(additive);
        out.misses.push_back({num::tidy((a3 + c) * m), "that does the two steps in the wrong "
                                                       "order."});
        out.misses.push_back({num::tidy(a3 * m - c), "that does the second step the wrong way."});
    }
    if (out.answer != 0)
        out.misses.push_back({-out.answer, "the sign is wrong."});
    return out;
}

// b = a × a + c, on three finished pairs: two pairs alone would fit a rule of times then add
// just as well, so the third pair is what shows the square.
Analogy squareAnalogy(int c, int a1, int a2, int a3, int given) {
    Analogy out;
    auto apply = [&](double a) { return a * a + c; };
    for (int a : {a1, a2, a3})
        out.pairs.push_back({double(a), apply(a)});
    out.given = given;
    out.answer = apply(given);
    const double sq = double(given) * given;
    out.expr = "(" + e(given) + " × " + e(given) + ") + " + e(c);
    out.how = "Each number is multiplied by itself, then " +
              (c >= 0 ? "add " + n(c) : "take away " + n(-c)) + ". " + e(given) + " × " + e(given) +
              " = " + n(sq) + ", and " + n(sq) + (c >= 0 ? " + " : " − ") + n(std::abs(c)) + " = " +
              n(out.answer) + ".";
    // The times-then-add rule the first two pairs alone would give.
    const auto [x1, y1] = out.pairs[0];
    const auto [x2, y2] = out.pairs[1];
    const double m = (y2 - y1) / (x2 - x1);
    out.misses.push_back({num::tidy(y1 + m * (given - x1)),
                          "that reads only the first two pairs; the third does not fit."});
    out.misses.push_back(
        {sq, "that forgets to " + (c >= 0 ? "add " + n(c) : "take away " + n(-c)) + "."});
    out.misses.push_back({2.0 * given + c, "that doubles the number instead of multiplying it "
                                           "by itself."});
    if (given < 0)
        out.misses.push_back({-sq + c, "a number below zero times itself is above zero."});
    out.misses.push_back({sq - c, "that does the second step the wrong way."});
    return out;
}

// Whether a rule with a square (a × a + c, a × (a + c), k × a × a) also fits every finished
// pair but answers differently: then two pairs do not pin one rule down.
bool squareReadingDiffers(const Analogy& an) {
    auto fitsAll = [&](auto param, auto rule) {
        const double p = param(an.pairs[0].first, an.pairs[0].second);
        if (!std::isfinite(p))
            return false;
        for (const auto& [a, b] : an.pairs)
            if (std::abs(rule(a, p) - b) > 1e-9)
                return false;
        return std::abs(rule(an.given, p) - an.answer) > 1e-9;
    };
    return fitsAll([](double a, double b) { return b - a * a; },
                   [](double a, double p) { return a * a + p; }) ||
           fitsAll([](double a, double b) { return a == 0 ? NAN : b / a - a; },
                   [](double a, double p) { return a * (a + p); }) ||
           fitsAll([](double a, double b) { return a == 0 ? NAN : b / (a * a); },
                   [](double a, double p) { return p * a * a; });
}

// Every (first, second, given) of distinct numbers from lo to hi by step.
template <typename Each> void triples(int lo, int hi, int step, Each&& each) {
    for (int a1 = lo; a1 <= hi; a1 += step)
        for (int a2 = a1 + step; a2 <= hi; a2 += step)
            for (int a3 = lo; a3 <= hi; a3 += step)
                if (a3 != a1 && a3 != a2)
                    each(a1, a2, a3);
}

// Grades 3 to 5. One operation at difficulties 1 to 3, with numbers to think about: adding or
// taking away across a ten, then bigger times facts, then pairs whose first change also looks
// like adding or taking away. Two steps at 4 and 5: times or divide, then add or take away,
// and from grade 4 a square with a number added or taken away, on three pairs.
std::vector<Analogy> elementaryCandidates(const PackContext& pack, int d) {
    const double f = std::clamp((kit::gradeOf(pack) - 3) / 2.0, 0.0, 1.0);
    std::vector<Analogy> out;
    switch (d) {
    case 1: // add or take away a two-digit number, across a ten
        for (int k : {14, 17, 19, 23, 26, 28, 36, 38, 47})
            for (int sign : {1, -1}) {
                if (k > 28 + 20 * f)
                    continue;
                triples(12 + (sign < 0 ? k : 0), 60 + static_cast<int>(30 * f), 7,
                        [&](int a1, int a2, int a3) {
                            const int c = sign * k;
                            // The ones cross a ten in every pair.
                            for (int a : {a1, a2, a3})
                                if (sign > 0 ? a % 10 + k % 10 < 10 : a % 10 >= k % 10)
                                    return;
                            out.push_back(linearAnalogy(1, c, a1, a2, a3));
                        });
            }
        break;
    case 2: // times or divide by a bigger fact
        for (int k = 4 + static_cast<int>(2 * f); k <= 7 + static_cast<int>(2 * f); ++k) {
            triples(4, 9 + static_cast<int>(3 * f), 1, [&](int a1, int a2, int a3) {
                if (a2 - a1 >= 3)
                    out.push_back(linearAnalogy(k, 0, a1, a2, a3));
            });
            // Pairs three or more apart: closer pairs are difficulty 3's.
            triples(3, 9 + static_cast<int>(3 * f), 1, [&](int a1, int a2, int a3) {
                if (a2 - a1 >= 3)
                    out.push_back(linearAnalogy(1.0 / k, 0, a1 * k, a2 * k, a3 * k, true));
            });
        }
        break;
    case 3: // one operation, first pair also read as adding or taking away
        for (int k = 3; k <= 5 + static_cast<int>(3 * f); ++k)
            for (int a1 = 3; a1 <= 10 + static_cast<int>(2 * f); ++a1)
                for (int gap : {1, 2})
                    for (int a3 = 4; a3 <= 11 + static_cast<int>(2 * f); ++a3) {
                        const int a2 = a1 + gap;
                        if (a3 == a1 || a3 == a2)
                            continue;
                        if ((a1 + a3 + k) % 2 == 0)
                            out.push_back(linearAnalogy(1.0 / k, 0, a1 * k, a2 * k, a3 * k, true));
                        else
                            out.push_back(linearAnalogy(k, 0, a1, a2, a3));
                    }
        break;
    case 4: // times or halve / divide, then add or take away
        for (int k = 2; k <= 3 + static_cast<int>(f); ++k)
            for (int c : {-5, -3, 1, 4, 7}) {
                triples(2, 10 + static_cast<int>(2 * f), 2, [&](int a1, int a2, int a3) {
                    if (a1 * k + c > 0)
                        out.push_back(linearAnalogy(k, c, a1, a2, a3));
                });
                triples(2, 10, 2, [&](int a1, int a2, int a3) {
                    if (a1 + c > 0)
                        out.push_back(linearAnalogy(1.0 / k, c, a1 * k, a2 * k, a3 * k, true));
                });
            }
        break;
    default: // bigger factors with the second step, or (grades 4 and 5) a square
        for (int k = 3 + static_cast<int>(f); k <= 5; ++k)
            for (int c : {-9, -7, -4, 3, 6, 8}) {
                triples(3, 13 + static_cast<int>(3 * f), 2, [&](int a1, int a2, int a3) {
                    if (a1 * k + c > 0)
                        out.push_back(linearAnalogy(k, c, a1, a2, a3));
                });
                triples(3, 9 + static_cast<int>(3 * f), 3, [&](int a1, int a2, int a3) {
                    if (a1 + c > 0)
                        out.push_back(linearAnalogy(1.0 / k, c, a1 * k, a2 * k, a3 * k, true));
                });
            }
        if (f > 0)
            for (int c : {-3, -2, 1, 2, 5})
                for (int a1 = 2; a1 <= 5; ++a1)
                    for (int a2 = a1 + 1; a2 <= 7; a2 += 2)
                        for (int given = 3; given <= 9 + static_cast<int>(3 * f); ++given)
                            if (given != a1 && given != a2 && given != a2 + 2)
                                out.push_back(squareAnalogy(c, a1, a2, a2 + 2, given));
        break;
    }
    return out;
}

// Grades 6 to 8: two steps throughout. Times or divide with an offset of ten or more, then a
// negative multiplier, then a fraction or decimal multiplier with an offset, and at the top a
// negative fraction or decimal multiplier with an offset, or (grades 7 and 8) a square minus
// a number with numbers below zero among the pairs.
std::vector<Analogy> middleCandidates(const PackContext& pack, int d) {
    const double f = std::clamp((kit::gradeOf(pack) - 6) / 1.5, 0.0, 1.0);
    std::vector<Analogy> out;
    auto showsNotWhole = [](const Analogy& a) {
        for (const auto& [x, y] : a.pairs)
            if (x < 0 || y < 0 || !num::isWhole(x) || !num::isWhole(y))
                return true;
        return a.given < 0 || a.answer < 0 || !num::isWhole(a.answer);
    };
    switch (d) {
    case 1: // times, then add or take away ten or more
        for (int k = 6; k <= 8 + static_cast<int>(f); ++k)
            for (int c : {-17, -13, -11, 12, 14, 19})
                triples(3, 15, 3, [&](int a1, int a2, int a3) {
                    if (a1 * k + c > 0)
                        out.push_back(linearAnalogy(k, c, a1, a2, a3));
                });
        break;
    case 2: // divide, then add or take away ten or more
        for (int k = 3; k <= 6 + static_cast<int>(2 * f); ++k)
            for (int c : {-15, -12, 11, 13, 16})
                triples(3, 15, 3, [&](int a1, int a2, int a3) {
                    Analogy a = linearAnalogy(1.0 / k, c, a1 * k, a2 * k, a3 * k, true);
                    if (a.answer > 0 && a.pairs[0].second > 0 && a.pairs[1].second > 0)
                        out.push_back(a);
                });
        break;
    case 3: // a negative multiplier, or times then past zero
        for (int m : {-2, -3, -4})
            for (int c : {-5, 3, 8, 15, 20})
                triples(1, 11, 2, [&](int a1, int a2, int a3) {
                    out.push_back(linearAnalogy(m, c, a1, a2, a3));
                });
        for (int m : {3, 4, 5})
            for (int c : {-25, -31, -40})
                triples(2, 12, 2, [&](int a1, int a2, int a3) {
                    Analogy a = linearAnalogy(m, c, a1, a2, a3);
                    if (showsNotWhole(a))
                        out.push_back(a);
                });
        break;
    case 4: // a fraction or decimal multiplier, then add or take away
        for (double m : {0.5, 1.5, 2.5, 0.25, 0.75})
            for (int c : {-7, -3, 4, 9})
                triples(2, 14, 2, [&](int a1, int a2, int a3) {
                    Analogy a = linearAnalogy(m, c, a1, a2, a3);
                    if (showsNotWhole(a))
                        out.push_back(a);
                });
        break;
    default: {
        // A negative fraction or decimal multiplier with an offset; at grade 6 also a
        // negative whole one with a decimal multiplier.
        const std::vector<double> ms = f < 0.5
                                           ? std::vector<double>{-0.5, -1.5, 1.5, 2.5, -2.0}
                                           : std::vector<double>{-0.5, -1.5, -2.5, -0.25, -0.75};
        for (double m : ms)
            for (int c : {-9, -5, 6, 11})
                triples(2, 14, 2, [&](int a1, int a2, int a3) {
                    Analogy a = linearAnalogy(m, c, a1, a2, a3);
                    if (showsNotWhole(a))
                        out.push_back(a);
                });
        // A square minus a number, with numbers below zero among the pairs and the given.
        if (f > 0)
            for (int c : {-11, -7, -5, 3})
                for (int a1 : {-4, -3, -2})
                    for (int a2 = 1; a2 <= 3; ++a2)
                        for (int a3 = a2 + 2; a3 <= 6; ++a3)
                            for (int given : {-8, -7, -6, -5, 7, 8, 9})
                                out.push_back(squareAnalogy(c, a1, a2, a3, given));
        break;
    }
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
    int version() const override { return 3; }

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
            return !fits || (a.pairs.size() == 2 && squareReadingDiffers(a));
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
