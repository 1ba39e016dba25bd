// Number series. Rule recorded in extra "rule" (see answer_rule.h):
//   {"kind":"series","terms":[t1,...],"values":[value of each choice],"pattern":P,
//    "answerValue":N}
//   The right choice's value is the next term. P names the family the series was built from:
//   "add" (constant step), "alternate" (two steps taken in turn), "growing" (the step grows by
//   the same amount each time), "multiply" (constant ratio), "fibonacci" (each term the sum of
//   the two before) or "interleaved" (two series taking turns). Young children's items show
//   each term as a group of things to count; the values are the group sizes.
#include "content_model/generators/number_series.h"

#include "content_model/generators/picture.h"
#include "content_model/generators/section_kit.h"

#include <algorithm>

namespace qv::gen {
namespace {

struct Series {
    std::vector<int> terms;
    int next = 0;
    std::string pattern;
    std::string why; // how the next term follows, for the explanation
    std::vector<int> nearMisses;
};

std::string plusText(int from, int step) {
    return step >= 0 ? std::to_string(from) + " + " + std::to_string(step) + " = " +
                           std::to_string(from + step)
                     : std::to_string(from) + " − " + std::to_string(-step) + " = " +
                           std::to_string(from + step);
}

Series stepSeries(int start, int step, int shown) {
    Series s;
    for (int i = 0; i < shown; ++i)
        s.terms.push_back(start + i * step);
    s.next = start + shown * step;
    s.pattern = "add";
    const int last = s.terms.back();
    s.why = step > 0 ? "Each number is " + std::to_string(step) + " more than the one before. " +
                           plusText(last, step) + "."
                     : "Each number is " + std::to_string(-step) + " less than the one before. " +
                           plusText(last, step) + ".";
    s.nearMisses = {s.next + 1, s.next - 1, last, s.next + step, last - step};
    return s;
}

Series alternateSeries(int start, int up, int down, int shown) {
    Series s;
    int v = start;
    for (int i = 0; i < shown; ++i) {
        s.terms.push_back(v);
        v += i % 2 == 0 ? up : -down;
    }
    s.next = v;
    s.pattern = "alternate";
    const int last = s.terms.back();
    const int step = shown % 2 == 1 ? up : -down;
    s.why = "The numbers go up " + std::to_string(up) + ", then down " + std::to_string(down) +
            ", again and again. " + plusText(last, step) + ".";
    s.nearMisses = {last - step, s.next + 1, s.next - 1, last + up - down, last};
    return s;
}

// Two amounts taking turns: a, b, a, b, and then a again.
Series turnsSeries(int a, int b) {
    Series s;
    s.terms = {a, b, a, b};
    s.next = a;
    s.pattern = "alternate";
    s.why = "The groups take turns: " + std::to_string(a) + ", then " + std::to_string(b) +
            ", again and again. After " + std::to_string(b) + " comes " + std::to_string(a) + ".";
    s.nearMisses = {b, a + 1, a - 1, b + 1, a + b};
    return s;
}

Series growingSeries(int start, int firstStep, int grow, int shown) {
    Series s;
    int v = start, step = firstStep;
    for (int i = 0; i < shown; ++i) {
        s.terms.push_back(v);
        if (i + 1 < shown) {
            v += step;
            step += grow;
        }
    }
    s.next = v + step;
    s.pattern = "growing";
    s.why = "Each jump is " + std::to_string(grow) +
            " bigger than the jump before. The next jump is " + std::to_string(step) + ", and " +
            plusText(v, step) + ".";
    s.nearMisses = {v + step - grow, s.next + 1, s.next - 1, v + step + grow, s.next + 2};
    return s;
}

Series multiplySeries(int start, int ratio, int shown) {
    Series s;
    int v = start;
    for (int i = 0; i < shown; ++i) {
        s.terms.push_back(v);
        v *= ratio;
    }
    s.next = v;
    s.pattern = "multiply";
    const int last = s.terms.back();
    s.why = "Each number is " + std::to_string(ratio) + " times the one before. " +
            std::to_string(last) + " × " + std::to_string(ratio) + " = " + std::to_string(v) + ".";
    s.nearMisses = {last + (last - s.terms[s.terms.size() - 2]), v + last, v - 1, v + 1,
                    last * (ratio + 1)};
    return s;
}

Series fibonacciSeries(int a, int b, int shown) {
    Series s;
    s.terms = {a, b};
    while (static_cast<int>(s.terms.size()) < shown)
        s.terms.push_back(s.terms[s.terms.size() - 1] + s.terms[s.terms.size() - 2]);
    const int x = s.terms[s.terms.size() - 2], y = s.terms.back();
    s.next = x + y;
    s.pattern = "fibonacci";
    s.why = "Each number is the two numbers before it added together. " + std::to_string(x) +
            " + " + std::to_string(y) + " = " + std::to_string(s.next) + ".";
    s.nearMisses = {y + (y - x), s.next + 1, s.next - 1, y * 2, s.next + x};
    return s;
}

Series interleavedSeries(int a, int stepA, int b, int stepB, int shown) {
    Series s;
    for (int i = 0; i < shown; ++i)
        s.terms.push_back(i % 2 == 0 ? a + (i / 2) * stepA : b + (i / 2) * stepB);
    const int i = shown;
    s.next = i % 2 == 0 ? a + (i / 2) * stepA : b + (i / 2) * stepB;
    s.pattern = "interleaved";
    const int from = s.terms[shown - 2];
    const int step = i % 2 == 0 ? stepA : stepB;
    s.why = "Two number patterns take turns. Every other number goes " +
            std::string(step >= 0 ? "up " : "down ") + std::to_string(std::abs(step)) + ". " +
            plusText(from, step) + ".";
    const int otherStep = i % 2 == 0 ? stepB : stepA;
    s.nearMisses = {s.terms.back() + otherStep, s.terms.back() + step, s.next + 1, s.next - 1,
                    from};
    return s;
}

// Older children: digits, longer rows and bigger numbers as the level rises.
std::vector<Series> readerCandidates(const PackContext& pack, int difficulty) {
    const double f = kit::levelFraction(pack);
    const int big = static_cast<int>(10 + 40 * f); // how far starts may reach
    std::vector<Series> out;
    switch (difficulty) {
    case 1:
        for (int step = 2; step <= 5 + static_cast<int>(5 * f); ++step)
            for (int start = 1; start <= big; start += 2)
                out.push_back(stepSeries(start, step, 4));
        break;
    case 2:
        for (int step = 3; step <= 8 + static_cast<int>(6 * f); ++step)
            for (int start = 5 * step; start <= 5 * step + big; start += 3)
                out.push_back(stepSeries(start, -step, 4));
        for (int step = 11; step <= 15 + static_cast<int>(10 * f); step += 2)
            for (int start = 2; start <= big; start += 5)
                out.push_back(stepSeries(start, step, 4));
        break;
    case 3:
        for (int up = 3; up <= 7 + static_cast<int>(5 * f); ++up)
            for (int down = 1; down < up; ++down)
                for (int start = 2; start <= 8 + big / 2; start += 3)
                    out.push_back(alternateSeries(start, up, down, 6));
        break;
    case 4:
        for (int first = 1; first <= 4; ++first)
            for (int grow = 1; grow <= 2 + static_cast<int>(2 * f); ++grow)
                for (int start = 1; start <= 6 + big / 2; start += 2)
                    out.push_back(growingSeries(start, first, grow, 5));
        for (int ratio = 2; ratio <= 3; ++ratio)
            for (int start = 1; start <= 2 + static_cast<int>(4 * f); ++start)
                out.push_back(multiplySeries(start, ratio, ratio == 2 ? 5 : 4));
        break;
    default:
        for (int a = 1; a <= 3 + static_cast<int>(4 * f); ++a)
            for (int b = a + 1; b <= a + 4; ++b)
                out.push_back(fibonacciSeries(a, b, 6));
        for (int stepA = 2; stepA <= 5 + static_cast<int>(3 * f); ++stepA)
            for (int stepB = -3; stepB <= 3; stepB += 2)
                for (int b = 20; b <= 20 + big; b += 7)
                    out.push_back(interleavedSeries(1 + stepA, stepA, b, stepB, 7));
        break;
    }
    return out;
}

// Young children count: small numbers, short rows.
std::vector<Series> youngCandidates(const PackContext& pack, int difficulty) {
    const int most = kit::youngMost(pack) + (difficulty == 5 ? 4 : 0);
    std::vector<Series> out;
    auto add = [&](Series s) {
        for (int t : s.terms)
            if (t < 1 || t > most)
                return;
        if (s.next >= 1 && s.next <= most)
            out.push_back(std::move(s));
    };
    for (int start = 1; start <= most; ++start)
        for (int shown : {3, 4}) {
            switch (difficulty) {
            case 1:
                add(stepSeries(start, 1, shown));
                break;
            case 2:
                add(stepSeries(start, -1, shown));
                break;
            case 3:
                add(stepSeries(start, 2, shown));
                add(stepSeries(start, -2, shown));
                break;
            case 4: // two groups taking turns: a, b, a, b
                if (shown == 4)
                    for (int other = 1; other <= most; ++other)
                        if (other != start && std::abs(other - start) <= 3)
                            add(turnsSeries(start, other));
                break;
            default:
                if (shown == 3) {
                    add(stepSeries(start, 3, 3));
                    add(stepSeries(start, -3, 3));
                }
                break;
            }
        }
    return out;
}

class NumberSeries : public SectionGenerator {
public:
    std::string key() const override { return "number_series"; }
    int version() const override { return 1; }

    SectionInfo info(const PackContext& pack) const override {
        if (!pack.reader)
            return {"Number Series", kit::numberBattery(pack),
                    "Look at the groups in the row. They change in the same way each time. Find "
                    "the group that comes next.",
                    "Seeing how amounts change step by step, and carrying the pattern on."};
        return {"Number Series", kit::numberBattery(pack),
                "Look at the numbers in the row. Find the rule, then choose the number that comes "
                "next.",
                "Finding the rule behind a row of numbers and carrying it one step further."};
    }

    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const int d = std::clamp(difficulty, 1, 5);
        std::vector<Series> candidates =
            pack.reader ? readerCandidates(pack, d) : youngCandidates(pack, d);
        const Series& s = kit::pickCandidate(candidates, pack, key(), d, seed);
        Rng rng = kit::rngFor(seed, key());
        const std::vector<int> wrong = kit::numberDistractors(
            s.next, s.nearMisses, pack.choices - 1, rng, pack.reader ? 0 : 1);

        Generated out;
        Item& item = out.item = kit::startItem(pack, key(), kit::numberBattery(pack), d,
                                               {"number patterns", s.pattern});
        std::string letter;
        Json values;
        if (pack.reader) {
            item.stem.text = kit::joinNumbers(s.terms) + ", ?";
            letter = kit::placeChoices(item, {std::to_string(s.next), "", s.next},
                                       kit::asNumberChoices(wrong), rng, &values);
        } else {
            const std::string& thing = rng.pick(kit::countables());
            Json cells = Json::array();
            for (int t : s.terms) {
                cells.push_back(kit::keep(out.pictures, countGroup(thing, t)));
                item.assets.push_back(cells.back().get<std::string>());
            }
            cells.push_back(nullptr);
            item.extra["layout"] = {{"type", "row"}, {"cells", cells}};
            item.stem.text = "Look at the groups. Which group comes next?";
            const kit::ChoiceSpec right = kit::countChoices(thing, {s.next}, out.pictures).front();
            letter = kit::placeChoices(item, right, kit::countChoices(thing, wrong, out.pictures),
                                       rng, &values);
        }
        item.explanation.text = kit::explain(s.why, letter);
        std::vector<double> terms(s.terms.begin(), s.terms.end());
        Json rule = seriesRule(terms, {});
        rule["values"] = values;
        rule["pattern"] = s.pattern;
        rule["answerValue"] = s.next;
        item.extra["rule"] = rule;
        return out;
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makeNumberSeriesGenerator() {
    return std::make_unique<NumberSeries>();
}

} // namespace qv::gen
