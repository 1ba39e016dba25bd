// Number analogies. Rule recorded in extra "rule" (see answer_rule.h):
//   {"kind":"number","expr":E,"values":[value of each choice],"pairs":[[a,b],...],"given":c}
//   Every pair [a, b] follows one rule b = a × k + c (k may be a fraction, as in halving); E is
//   that rule applied to the given number, and the right choice's value equals E. Readers see
//   two finished pairs, which pin the rule down; young children see one pair of groups to
//   count, and only adding or taking away, never a change that could also be read as doubling
//   or halving.
#include "content_model/generators/number_analogies.h"

#include "content_model/generators/picture.h"
#include "content_model/generators/section_kit.h"

#include <algorithm>

namespace qv::gen {
namespace {

struct Analogy {
    std::vector<std::pair<int, int>> pairs; // finished pairs
    int given = 0;
    int answer = 0;
    std::string expr; // the rule applied to the given number
    std::string how;  // the rule in words
    std::vector<int> nearMisses;
};

std::string n(int v) {
    return std::to_string(v);
}

// Rule kinds for readers: 0 add, 1 take away, 2 times, 3 divide, 4 times then add.
Analogy readerAnalogy(int kind, int k, int c, int a1, int a2, int a3) {
    Analogy out;
    auto apply = [&](int a) {
        switch (kind) {
        case 0:
            return a + k;
        case 1:
            return a - k;
        case 2:
            return a * k;
        case 3:
            return a / k;
        default:
            return a * k + c;
        }
    };
    for (int a : {a1, a2})
        out.pairs.push_back({a, apply(a)});
    out.given = a3;
    out.answer = apply(a3);
    switch (kind) {
    case 0:
        out.expr = n(a3) + " + " + n(k);
        out.how = "Each number goes up by " + n(k) + ". " + out.expr + " = " + n(out.answer) + ".";
        out.nearMisses = {out.answer + 1, out.answer - 1, a3 + k + k, a3 * 2, a3};
        break;
    case 1:
        out.expr = n(a3) + " − " + n(k);
        out.how =
            "Each number goes down by " + n(k) + ". " + out.expr + " = " + n(out.answer) + ".";
        out.nearMisses = {out.answer + 1, out.answer - 1, a3 + k, a3 - k - 1, a3};
        break;
    case 2:
        out.expr = n(a3) + " × " + n(k);
        out.how =
            "Each number is multiplied by " + n(k) + ". " + out.expr + " = " + n(out.answer) + ".";
        out.nearMisses = {a3 + k, out.answer + a3, out.answer - a3, out.answer + 1, a3 * (k + 2)};
        break;
    case 3:
        out.expr = n(a3) + " ÷ " + n(k);
        out.how =
            "Each number is divided by " + n(k) + ". " + out.expr + " = " + n(out.answer) + ".";
        out.nearMisses = {a3 - k, out.answer + 1, out.answer - 1, out.answer * 2, a3 * k};
        break;
    default:
        out.expr = "(" + n(a3) + " × " + n(k) + ") + " + n(c);
        out.how = "Each number is multiplied by " + n(k) + ", then " + n(c) + " is added. " +
                  n(a3) + " × " + n(k) + " = " + n(a3 * k) + ", and " + n(a3 * k) + " + " + n(c) +
                  " = " + n(out.answer) + ".";
        out.nearMisses = {a3 * k, a3 + k + c, out.answer + 1, out.answer - 1, a3 * (k + c)};
        break;
    }
    return out;
}

std::vector<Analogy> readerCandidates(const PackContext& pack, int d) {
    const double f = kit::levelFraction(pack);
    const int top = static_cast<int>(12 + 28 * f);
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
        for (int k = 2; k <= 6 + static_cast<int>(6 * f); k += 2)
            triples(1, top, 3, [&](int a1, int a2, int a3) {
                out.push_back(readerAnalogy(0, k, 0, a1, a2, a3));
            });
        break;
    case 2:
        for (int k = 3; k <= 7 + static_cast<int>(6 * f); k += 2)
            triples(k + 2, top + k, 3, [&](int a1, int a2, int a3) {
                out.push_back(readerAnalogy(1, k, 0, a1, a2, a3));
            });
        break;
    case 3:
        for (int k = 2; k <= 4 + static_cast<int>(4 * f); ++k)
            triples(2, 10 + static_cast<int>(5 * f), 1, [&](int a1, int a2, int a3) {
                out.push_back(readerAnalogy(2, k, 0, a1, a2, a3));
            });
        break;
    case 4:
        for (int k = 2; k <= 4 + static_cast<int>(4 * f); ++k)
            triples(2, 10 + static_cast<int>(4 * f), 1, [&](int a1, int a2, int a3) {
                out.push_back(readerAnalogy(3, k, 0, a1 * k, a2 * k, a3 * k));
            });
        break;
    default:
        for (int k = 2; k <= 3 + static_cast<int>(2 * f); ++k)
            for (int c = 1; c <= 3 + static_cast<int>(4 * f); ++c)
                triples(1, 8 + static_cast<int>(4 * f), 2, [&](int a1, int a2, int a3) {
                    out.push_back(readerAnalogy(4, k, c, a1, a2, a3));
                });
        break;
    }
    return out;
}

// Young children: one pair of groups; adding or taking away only, and never a pair that
// doubling or halving would also explain.
std::vector<Analogy> youngCandidates(const PackContext& pack, int d) {
    const int most = kit::youngMost(pack);
    static const int kSteps[] = {1, -1, 2, -2, 3};
    const int step = kSteps[std::clamp(d, 1, 5) - 1];
    std::vector<Analogy> out;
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
            an.nearMisses = {a3, b3 + 1, b3 - 1, b1, a1};
            out.push_back(an);
        }
    return out;
}

class NumberAnalogies : public SectionGenerator {
public:
    std::string key() const override { return "number_analogies"; }
    int version() const override { return 1; }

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
        std::vector<Analogy> candidates =
            pack.reader ? readerCandidates(pack, d) : youngCandidates(pack, d);
        const Analogy& a = kit::pickCandidate(candidates, pack, key(), d, seed);
        Rng rng = kit::rngFor(seed, key());
        const std::vector<int> wrong = kit::numberDistractors(
            a.answer, a.nearMisses, pack.choices - 1, rng, pack.reader ? 0 : 1);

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
            letter = kit::placeChoices(item, {n(a.answer), "", a.answer},
                                       kit::asNumberChoices(wrong), rng, &values);
        } else {
            const std::string& thing = rng.pick(kit::countables());
            Json cells = Json::array();
            for (int v : {a.pairs[0].first, a.pairs[0].second, a.given}) {
                cells.push_back(kit::keep(out.pictures, countGroup(thing, v)));
                item.assets.push_back(cells.back().get<std::string>());
            }
            cells.push_back(nullptr);
            item.extra["layout"] = {{"type", "matrix2x2"}, {"cells", cells}};
            item.stem.text = "The top group changes into the group next to it. Which group shows "
                             "the same change for the bottom group?";
            const kit::ChoiceSpec right =
                kit::countChoices(thing, {a.answer}, out.pictures).front();
            letter = kit::placeChoices(item, right, kit::countChoices(thing, wrong, out.pictures),
                                       rng, &values);
        }
        item.explanation.text = kit::explain(a.how, letter);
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
