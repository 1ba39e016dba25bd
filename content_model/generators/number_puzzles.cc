// Number puzzles. Rule recorded in extra "rule" (see answer_rule.h):
//   {"kind":"number","expr":E,"values":[value of each choice],"puzzle":P,"answerValue":N}
//   E works out the missing number of the puzzle P (the stem's equations); the right choice's
//   value equals E. Young children's puzzles are balance scales: the heavier pan holds more
//   things, and the right group makes both pans hold the same number.
#include "content_model/generators/number_puzzles.h"

#include "content_model/generators/picture.h"
#include "content_model/generators/section_kit.h"

#include <algorithm>

namespace qv::gen {
namespace {

std::string n(int v) {
    return std::to_string(v);
}

struct Puzzle {
    std::string stem;
    std::string expr;
    int answer = 0;
    std::string how;
    std::vector<int> nearMisses;
    int left = 0, right = 0; // young children: the things on each pan
};

std::vector<Puzzle> readerCandidates(const PackContext& pack, int d) {
    const double f = kit::levelFraction(pack);
    const int top = static_cast<int>(12 + 40 * f);
    std::vector<Puzzle> out;
    switch (d) {
    case 1: // ? + b = c
        for (int a = 2; a <= top; a += 2)
            for (int b = 2; b <= 9 + static_cast<int>(10 * f); b += 3) {
                const int c = a + b;
                out.push_back({"? + " + n(b) + " = " + n(c),
                               n(c) + " − " + n(b),
                               a,
                               "Take " + n(b) + " away from " + n(c) + ": " + n(c) + " − " + n(b) +
                                   " = " + n(a) + ". Check: " + n(a) + " + " + n(b) + " = " + n(c) +
                                   ".",
                               {c + b, a + 1, a - 1, c, b}});
            }
        break;
    case 2: // c − ? = b
        for (int c = 10; c <= 10 + top; c += 3)
            for (int b = 1; b < c - 1; b += 4) {
                const int a = c - b;
                out.push_back({n(c) + " − ? = " + n(b),
                               n(c) + " − " + n(b),
                               a,
                               "Find what to take away from " + n(c) + " to leave " + n(b) + ": " +
                                   n(c) + " − " + n(b) + " = " + n(a) + ".",
                               {c + b, a + 1, a - 1, b, c}});
            }
        break;
    case 3: // a + b = ? + c   (both sides the same)
        for (int a = 3; a <= top / 2 + 6; a += 2)
            for (int b = 2; b <= 9 + static_cast<int>(6 * f); b += 2)
                for (int c = 1; c < a + b - 1; c += 5) {
                    const int x = a + b - c;
                    out.push_back({n(a) + " + " + n(b) + " = ? + " + n(c),
                                   "(" + n(a) + " + " + n(b) + ") − " + n(c),
                                   x,
                                   "Both sides must be the same. " + n(a) + " + " + n(b) + " = " +
                                       n(a + b) + ", and " + n(a + b) + " − " + n(c) + " = " +
                                       n(x) + ".",
                                   {a + b, a + b + c, x + 1, x - 1, a + b - 1}});
                }
        break;
    case 4: // ? × b = c   or   ? ÷ b = c
        for (int b = 2; b <= 5 + static_cast<int>(4 * f); ++b)
            for (int a = 2; a <= 9 + static_cast<int>(3 * f); ++a) {
                out.push_back({"? × " + n(b) + " = " + n(a * b),
                               n(a * b) + " ÷ " + n(b),
                               a,
                               "Which number times " + n(b) + " makes " + n(a * b) + "? " +
                                   n(a * b) + " ÷ " + n(b) + " = " + n(a) + ".",
                               {a * b - b, a + 1, a - 1, a * b + b, b}});
                out.push_back({"? ÷ " + n(b) + " = " + n(a),
                               n(a) + " × " + n(b),
                               a * b,
                               "Which number divided by " + n(b) + " gives " + n(a) + "? " + n(a) +
                                   " × " + n(b) + " = " + n(a * b) + ".",
                               {a + b, a * b + 1, a * b - b, a * b + b, a * (b + 1)}});
            }
        break;
    default: // ● stands for one number in both puzzles
        for (int v = 2; v <= 9 + static_cast<int>(6 * f); ++v)
            for (int b = 2; b <= 7 + static_cast<int>(6 * f); b += 2)
                for (int k = 2; k <= 4; ++k) {
                    const int c = v + b;
                    const int x = v * k;
                    out.push_back({"● + " + n(b) + " = " + n(c) + ".   ● × " + n(k) + " = ?",
                                   "(" + n(c) + " − " + n(b) + ") × " + n(k),
                                   x,
                                   "First find the circle: " + n(c) + " − " + n(b) + " = " + n(v) +
                                       ". Then " + n(v) + " × " + n(k) + " = " + n(x) + ".",
                                   {v, c * k, x + k, x - k, v + k}});
                }
        break;
    }
    return out;
}

std::vector<Puzzle> youngCandidates(const PackContext& pack, int d) {
    // Difficulty grows with the number of things on the heavier pan; older levels count more.
    const int shift = kit::youngMost(pack) - 10;
    struct Band {
        int fromLeft, toLeft, fromRight, toRight;
    };
    static const Band kBands[5] = {
        {1, 4, 0, 3}, {5, 6, 0, 5}, {7, 8, 0, 7}, {9, 10, 0, 5}, {9, 12, 6, 11}};
    const Band& band = kBands[d - 1];
    std::vector<Puzzle> out;
    for (int left = band.fromLeft + shift; left <= band.toLeft + shift; ++left)
        for (int right = band.fromRight; right <= std::min(band.toRight, left - 1); ++right) {
            Puzzle p;
            p.left = left;
            p.right = right;
            p.answer = left - right;
            p.expr = n(left) + " − " + n(right);
            p.how = right == 0 ? "The empty side needs " + n(left) + " to match the other side."
                               : "One side has " + n(left) + " and the other has " + n(right) +
                                     ". " + n(right) + " + " + n(p.answer) + " = " + n(left) +
                                     ", so adding " + n(p.answer) + " makes both sides the same.";
            p.nearMisses = {left, right, p.answer + 1, p.answer - 1, left + right};
            out.push_back(p);
        }
    return out;
}

class NumberPuzzles : public SectionGenerator {
public:
    std::string key() const override { return "number_puzzles"; }
    int version() const override { return 2; }

    SectionInfo info(const PackContext& pack) const override {
        if (!pack.reader)
            return {"Number Puzzles", kit::numberBattery(pack),
                    "Look at the scale. One side is heavier because it holds more. Find the group "
                    "that makes both sides hold the same number.",
                    "Making two amounts equal: counting, comparing and finding the difference."};
        return {"Number Puzzles", kit::numberBattery(pack),
                "Find the number that goes where the question mark is, so that both sides come "
                "out the same. A circle stands for the same number everywhere in a puzzle.",
                "Solving for a missing number and keeping both sides of an equation equal."};
    }

    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const int d = std::clamp(difficulty, 1, 5);
        std::vector<Puzzle> candidates =
            pack.reader ? readerCandidates(pack, d) : youngCandidates(pack, d);
        const Puzzle& p = kit::pickCandidate(candidates, pack, key(), d, seed);
        Rng rng = kit::rngFor(seed, key());
        const std::vector<int> wrong =
            kit::numberDistractors(p.answer, p.nearMisses, pack.choices - 1, rng, 1);
        Generated out;
        Item& item = out.item = kit::startItem(pack, key(), kit::numberBattery(pack), d,
                                               {"equations", "missing number"});
        Json values;
        std::string letter;
        if (pack.reader) {
            item.stem.text = p.stem;
            letter = kit::placeChoices(item, {n(p.answer), "", p.answer},
                                       kit::asNumberChoices(wrong), rng, &values);
        } else {
            const std::string& thing = rng.pick(kit::countables());
            const bool heavyLeft = rng.chance(0.5);
            const std::vector<std::string> heavy(p.left, thing), light(p.right, thing);
            Picture scale =
                heavyLeft ? balanceScale(heavy, light, -1) : balanceScale(light, heavy, 1);
            scale.name = "fig/" + stableHash(scale.drawing.dump()) + "-stem.svg";
            item.assets.push_back(kit::keep(out.pictures, scale));
            item.stem.text = "Which group would you add to the lighter side to make both sides the "
                             "same?";
            const kit::ChoiceSpec right =
                kit::countChoices(thing, {p.answer}, out.pictures).front();
            letter = kit::placeChoices(item, right, kit::countChoices(thing, wrong, out.pictures),
                                       rng, &values);
        }
        item.explanation.text = kit::explain(p.how, letter);
        item.extra["rule"] = kit::numberRuleFor(
            item, p.expr, {},
            {{"values", values},
             {"puzzle", pack.reader ? p.stem : "scale " + n(p.left) + " and " + n(p.right)},
             {"answerValue", p.answer}});
        return out;
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makeNumberPuzzlesGenerator() {
    return std::make_unique<NumberPuzzles>();
}

} // namespace qv::gen
