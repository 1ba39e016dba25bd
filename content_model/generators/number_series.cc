// Number series. Rule recorded in extra "rule" (see answer_rule.h):
//   {"kind":"series","terms":[t1,...],"values":[value of each choice],"pattern":P,
//    "answerValue":N}
//   The right choice's value is the next term. P names the family the series was built from:
//   "add" (constant step), "alternate" (two steps taken in turn), "growing" (the step grows by
//   the same amount each time), "multiply" (constant ratio), "fibonacci" (each term the sum of
//   the two before) or "interleaved" (two series taking turns). Young children's items show
//   each term as a group of things to count; the values are the group sizes.
#include "content_model/generators/number_series.h"

#include "content_model/generators/difficulty_model.h"
#include "content_model/generators/number_kit.h"
#include "content_model/generators/picture.h"
#include "content_model/generators/section_kit.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace qv::gen {
namespace {

using num::Miss;

// One candidate row: the shown terms, the right next term, the family name written to the rule's
// "pattern", the sentence that explains the answer, and wrong values with the reason each one is
// wrong.
struct Series {
    std::vector<double> terms;
    double next = 0;
    std::string pattern;
    std::string why;          // how the next term follows, for the explanation
    std::vector<Miss> misses; // the first is the most tempting slip
};

// Every number a child sees goes through num::text, so stems, choices and explanations format
// values the same way.
std::string t(double v) {
    return num::text(v);
}

// A negative step is written as a subtraction with a minus sign; for example, from 7 with step −3
// this gives "7 − 3 = 4".
std::string plusText(double from, double step) {
    return step >= 0 ? t(from) + " + " + t(step) + " = " + t(from + step)
                     : t(from) + " − " + t(-step) + " = " + t(from + step);
}

// The sign becomes a direction word: −4 gives "down 4" and 4 gives "up 4".
std::string stepWords(double step) {
    return step >= 0 ? "up " + t(step) : "down " + t(-step);
}

// Term i is start + i·step, and the next term is start + shown·step. For example, start 3, step 2,
// shown 4 gives 3, 5, 7, 9 and next 11, with misses 7 (wrong way), 13 (step taken twice) and 9
// (last term repeated).
Series stepSeries(double start, double step, int shown) {
    Series s;
    for (int i = 0; i < shown; ++i)
        s.terms.push_back(num::tidy(start + i * step));
    s.next = num::tidy(start + shown * step);
    s.pattern = "add";
    const double last = s.terms.back();
    s.why = (step > 0 ? "Each number is " + t(step) + " more than the one before. "
                      : "Each number is " + t(-step) + " less than the one before. ") +
            plusText(last, step) + ".";
    s.misses = {{last - step, "that goes the wrong way, " + stepWords(-step) + "."},
                {s.next + step, "that takes the step twice."},
                {last, "that is the last number again."}};
    return s;
}

// Even-indexed steps go up and odd-indexed steps go down. For example, start 2, up 5, down 2,
// shown 6 gives 2, 7, 5, 10, 8, 13 and next 11; the misses are 18, 16 and 12.
Series alternateSeries(double start, double up, double down, int shown) {
    Series s;
    double v = start;
    for (int i = 0; i < shown; ++i) {
        s.terms.push_back(num::tidy(v));
        v += i % 2 == 0 ? up : -down;
    }
    s.next = num::tidy(v);
    s.pattern = "alternate";
    const double last = s.terms.back();
    // The step into the next term has index shown−1, and that index is even only when shown is
    // odd, so an odd count makes the next step "up" and the last shown step "down".
    const double step = shown % 2 == 1 ? up : -down;
    const double other = shown % 2 == 1 ? -down : up;
    s.why = "The steps take turns: up " + t(up) + ", then down " + t(down) +
            ", again and again. The last step was " + stepWords(other) + ", so now it is " +
            stepWords(step) + ": " + plusText(last, step) + ".";
    s.misses = {{last + other, "that repeats the last step; the steps take turns."},
                {last + up - down, "that takes both steps at once."},
                {s.next + 1, ""}};
    return s;
}

// Two amounts taking turns in a row of counted groups.
Series growingSeries(double start, double firstStep, double grow, int shown) {
    // Each jump is grow larger than the one before. For example, start 1, first jump 2, grow 2,
    // shown 5 gives 1, 3, 7, 13, 21 and next 31; the last jump was 8 and the next is 10, and the
    // misses are 29, 33 and 32.
    Series s;
    double v = start, step = firstStep;
    for (int i = 0; i < shown; ++i) {
        s.terms.push_back(num::tidy(v));
        // Because of this guard, once the loop ends v is the last shown term and step is the jump
        // still to come, which is why next is v + step and the last jump is step − grow.
        if (i + 1 < shown) {
            v += step;
            step += grow;
        }
    }
    s.next = num::tidy(v + step);
    s.pattern = "growing";
    const double lastStep = step - grow;
    s.why = "The jumps change by " + t(grow) + " each time: the last jump was " + t(lastStep) +
            ", so the next is " + t(step) + ". " + plusText(v, step) + ".";
    s.misses = {{v + lastStep, "that repeats the last jump; the jumps change each time."},
                {v + step + grow, "that changes the jump twice."},
                {s.next + 1, ""}};
    return s;
}

// The explanation and misses read terms[size−2], so shown must be at least 2. For example, start
// 3, ratio 2, shown 4 gives 3, 6, 12, 24 and next 48, with misses 36 (last difference kept), −48
// and 96.
Series ratioSeries(double start, double ratio, int shown) {
    Series s;
    double v = start;
    for (int i = 0; i < shown; ++i) {
        s.terms.push_back(num::tidy(v));
        v *= ratio;
    }
    s.next = num::tidy(v);
    s.pattern = "multiply";
    const double last = s.terms.back();
    const double before = s.terms[s.terms.size() - 2];
    // Comparing exactly with 0.5 works here because callers pass the literal 0.5 when they want
    // halving.
    if (ratio == 0.5)
        s.why = "Each number is half of the one before. Half of " + t(last) + " is " + t(v) + ".";
    else
        s.why = "Each number is the one before times " + t(ratio) + ". " + t(last) + " × " +
                t(ratio) + " = " + t(v) + ".";
    s.misses = {{last + (last - before), "that keeps the last difference; the numbers are "
                                         "multiplied, not added to."},
                {-s.next, "the sign is wrong."},
                {s.next * ratio, "that multiplies twice."}};
    return s;
}

// The terms are sums of the two whole starting values and are not passed through tidy. For
// example, a 1, b 3, shown 6 gives 1, 3, 4, 7, 11, 18 and next 29, with misses 25, 36 and 30.
Series fibonacciSeries(double a, double b, int shown) {
    Series s;
    s.terms = {a, b};
    while (static_cast<int>(s.terms.size()) < shown)
        s.terms.push_back(s.terms[s.terms.size() - 1] + s.terms[s.terms.size() - 2]);
    const double x = s.terms[s.terms.size() - 2], y = s.terms.back();
    s.next = x + y;
    s.pattern = "fibonacci";
    s.why = "Each number is the two numbers before it added together. " + t(x) + " + " + t(y) +
            " = " + t(s.next) + ".";
    s.misses = {{y + (y - x), "that keeps the last difference; each number is the sum of the two "
                              "before."},
                {y * 2, "that adds the last number to itself."},
                {s.next + 1, ""}};
    return s;
}

// Even positions walk row a from a in steps of stepA, and odd positions walk row b from b in steps
// of stepB. For example, a 3, stepA 2, b 20, stepB −1, shown 7 gives 3, 20, 5, 19, 7, 18, 9;
// position 7 is odd, so the next term is 20 − 3 = 17.
Series interleavedSeries(double a, double stepA, double b, double stepB, int shown) {
    Series s;
    for (int i = 0; i < shown; ++i)
        s.terms.push_back(num::tidy(i % 2 == 0 ? a + (i / 2) * stepA : b + (i / 2) * stepB));
    // The term formula is reused for position shown to get the answer.
    const int i = shown;
    s.next = num::tidy(i % 2 == 0 ? a + (i / 2) * stepA : b + (i / 2) * stepB);
    s.pattern = "interleaved";
    // Two back is the previous term of the same row, which the next term continues; in the example
    // above that is 18, giving 18 − 1.
    const double from = s.terms[shown - 2];
    const double step = i % 2 == 0 ? stepA : stepB;
    s.why = "Two rows take turns. Every other number goes " + stepWords(step) + ": " +
            plusText(from, step) + ".";
    const double otherStep = i % 2 == 0 ? stepB : stepA;
    s.misses = {{s.terms.back() + step, "that adds to the number next to it, but the next number "
                                        "belongs to the other row."},
                {from + otherStep, "that uses the other row's step."},
                {s.terms.back() + otherStep, "that carries on the wrong row."}};
    return s;
}

// Each term the one before times m, plus c.
Series affineSeries(double start, double m, double c, int shown) {
    // For example, start 1, m 2, c 3, shown 5 gives 1, 5, 13, 29, 61 and next 125, with misses 122
    // (c forgotten), 93 (last difference 32 kept) and 119 (c subtracted).
    Series s;
    double v = start;
    for (int i = 0; i < shown; ++i) {
        s.terms.push_back(num::tidy(v));
        v = v * m + c;
    }
    s.next = num::tidy(v);
    s.pattern = "times-add";
    const double last = s.terms.back();
    s.why = "Each number is the one before times " + t(m) + (c >= 0 ? ", plus " : ", minus ") +
            t(std::abs(c)) + ". " + t(last) + " × " + t(m) + " = " + t(last * m) + ", and " +
            plusText(last * m, c) + ".";
    s.misses = {{last * m, "that forgets the " + std::string(c >= 0 ? "plus " : "minus ") +
                               t(std::abs(c)) + "."},
                {last + (last - s.terms[s.terms.size() - 2]),
                 "that keeps the last difference; the differences grow."},
                {last * m - c, "that " + std::string(c >= 0 ? "takes away " : "adds ") +
                                   t(std::abs(c)) + " instead."}};
    return s;
}

// Two operations taking turns: times m, then plus c.
Series turnsOpsSeries(double start, double m, double c, int shown) {
    // Even-indexed steps multiply by m and odd-indexed steps add c. For example, start 2, m 3, c
    // 4, shown 7 gives 2, 6, 10, 30, 34, 102, 106 and next 318.
    Series s;
    double v = start;
    for (int i = 0; i < shown; ++i) {
        s.terms.push_back(num::tidy(v));
        v = i % 2 == 0 ? v * m : v + c;
    }
    s.next = num::tidy(v);
    s.pattern = "alternate-ops";
    const double last = s.terms.back();
    // An odd count means the next step has even index, so it is the multiply and the last shown
    // step was the add; in the example this gives the misses 110, 322 and 319.
    const bool times = shown % 2 == 1;
    const std::string addWords = c >= 0 ? "add " + t(c) : "take away " + t(-c);
    s.why = "Two steps take turns: times " + t(m) + ", then " + addWords + ". The last step was " +
            (times ? addWords : "times " + t(m)) + ", so now " +
            (times ? t(last) + " × " + t(m) + " = " + t(s.next) : plusText(last, c)) + ".";
    s.misses = {{times ? last + c : last * m, "that repeats the last step; the steps take turns."},
                {times ? last * m + c : (last + c) * m, "that takes both steps at once."},
                {s.next + 1, ""}};
    return s;
}

// The next terms every simple rule that fits gives; a series is kept only when all agree.
std::set<double> nextByAnyRule(const std::vector<double>& v) {
    // Each rule that fits all the given terms adds its prediction. The tidied values fall into a
    // set, so rules that agree collapse into one entry, and a row that fits no rule gives an empty
    // set.
    std::set<double> out;
    const std::size_t n = v.size();
    // The 1e-6 tolerance absorbs rounding in decimal and halving rows.
    auto eq = [](double a, double b) { return std::abs(a - b) < 1e-6; };
    auto put = [&](double x) { out.insert(num::tidy(x)); };
    std::vector<double> d;
    for (std::size_t i = 1; i < n; ++i)
        d.push_back(v[i] - v[i - 1]);
    // A constant step also fits the alternating and growing tests below, but all three predict the
    // same value, so the set still holds one entry.
    bool c = true;
    for (double x : d)
        c = c && eq(x, d[0]);
    if (c)
        put(v[n - 1] + d[0]);
    // Testing for alternating or growing steps needs at least three differences (four terms). For
    // example, differences 5, −2, 5, −2, 5 fit the alternating test, which predicts a step of −2.
    if (d.size() >= 3) {
        bool alt = true, grow = true;
        for (std::size_t i = 2; i < d.size(); ++i) {
            alt = alt && eq(d[i], d[i - 2]);
            grow = grow && eq(d[i] - d[i - 1], d[1] - d[0]);
        }
        if (alt)
            put(v[n - 1] + d[d.size() - 2]);
        if (grow)
            put(v[n - 1] + d.back() + (d[1] - d[0]));
    }
    // Any three terms fit some rule of the form m·x + k exactly. For that reason the prediction is
    // only added when a fourth term confirms it. For example, 1, 5, 13, 29 gives m = 8/4 = 2 and k
    // = 3, and 29 = 2·13 + 3, so the prediction is 61. Multiply rows fit here with k 0.
    if (n >= 3 && !eq(v[1], v[0])) { // times m plus c, fitted on the first three terms
        const double m = (v[2] - v[1]) / (v[1] - v[0]);
        const double k = v[1] - m * v[0];
        bool fit = true;
        for (std::size_t i = 1; i < n; ++i)
            fit = fit && eq(v[i], m * v[i - 1] + k);
        if (fit && n >= 4)
            put(m * v[n - 1] + k);
    }
    if (n >= 4) {
        bool fib = true;
        for (std::size_t i = 2; i < n; ++i)
            fib = fib && eq(v[i], v[i - 1] + v[i - 2]);
        if (fib)
            put(v[n - 1] + v[n - 2]);
    }
    // The row is split into even and odd positions and each half must have a constant step. When n
    // is even the next position is even, so row a predicts it.
    if (n >= 5) {
        std::vector<double> a, b;
        for (std::size_t i = 0; i < n; ++i)
            (i % 2 ? b : a).push_back(v[i]);
        bool fa = true, fb = true;
        for (std::size_t i = 2; i < a.size(); ++i)
            fa = fa && eq(a[i] - a[i - 1], a[1] - a[0]);
        for (std::size_t i = 2; i < b.size(); ++i)
            fb = fb && eq(b[i] - b[i - 1], b[1] - b[0]);
        if (fa && fb)
            put(n % 2 == 0 ? a.back() + (a[1] - a[0]) : b.back() + (b[1] - b[0]));
        // two operations in turn, each a times or a plus
        for (int evenTimes = 0; evenTimes < 2; ++evenTimes)
            for (int oddTimes = 0; oddTimes < 2; ++oddTimes) {
                // A multiply parameter cannot be read from a zero term, so 1e300 is returned as a
                // marker and that pairing is skipped.
                auto param = [&](std::size_t i, bool times) {
                    return times ? (eq(v[i], 0) ? 1e300 : v[i + 1] / v[i]) : v[i + 1] - v[i];
                };
                // Both parameters are read from the first two steps and then checked against every
                // step.
                const double pe = param(0, evenTimes), po = param(1, oddTimes);
                if (pe > 1e299 || po > 1e299)
                    continue;
                bool fit = true;
                for (std::size_t i = 0; i + 1 < n; ++i) {
                    const bool even = i % 2 == 0;
                    const bool times = even ? evenTimes : oddTimes;
                    const double p = even ? pe : po;
                    fit = fit && eq(v[i + 1], times ? v[i] * p : v[i] + p);
                }
                if (fit) {
                    // The step into the next term has index n−1, so its parity picks which
                    // operation and parameter to apply.
                    const bool even = (n - 1) % 2 == 0;
                    put((even ? evenTimes : oddTimes) ? v[n - 1] * (even ? pe : po)
                                                      : v[n - 1] + (even ? pe : po));
                }
            }
    }
    return out;
}

// A row is kept only if every fitting rule gives one next term and that term is the generator's
// answer; a row that fits no tested rule is rejected as well.
bool unambiguous(const Series& s) {
    const auto next = nextByAnyRule(s.terms);
    return next.size() == 1 && std::abs(*next.begin() - s.next) < 1e-6;
}

// Grades 3 to 5: written numbers, one rule at difficulty 1 and 2, two from difficulty 3.
std::vector<Series> elementaryCandidates(const PackContext& pack, int d) {
    // f grows from 0 at grade 3 to 1 at grade 5, so grade 4 gives f 0.5 and big 35, which widens
    // steps and start values.
    const double f = std::clamp((kit::gradeOf(pack) - 3) / 2.0, 0.0, 1.0);
    const int big = static_cast<int>(20 + 30 * f);
    std::vector<Series> out;
    switch (d) {
    case 1:
        for (int step = 2; step <= 6 + static_cast<int>(5 * f); ++step)
            for (int start = 1; start <= big; start += 3) {
                out.push_back(stepSeries(start, step, 4));
                // A falling row starts at start + 20, and only when start > 4·step. For example,
                // step 3, start 13 gives 33, 30, 27, 24 and next 21.
                if (start > 4 * step)
                    out.push_back(stepSeries(start + 20, -step, 4));
            }
        break;
    case 2:
        for (int start = 1; start <= 10 + static_cast<int>(6 * f); ++start) {
            for (int shown : {4, 5}) {
                out.push_back(ratioSeries(start, 2, shown));
                // Halving rows start at start·16 for four terms or start·32 for five, so the shown
                // terms and the answer stay whole: for start 3 with four terms, 48, 24, 12, 6 and
                // next 3.
                out.push_back(ratioSeries(start * (shown == 4 ? 16 : 32), 0.5, shown));
            }
            if (start <= 6)
                out.push_back(ratioSeries(start, 3, 4));
            if (start <= 3)
                out.push_back(ratioSeries(start, 4, 4));
        }
        break;
    case 3:
        for (int up = 3; up <= 7 + static_cast<int>(4 * f); ++up)
            for (int down = 1; down < up; ++down)
                for (int start = 2; start <= 8 + big / 2; start += 4)
                    out.push_back(alternateSeries(start, up, down, 6));
        break;
    case 4:
        for (int first = 1; first <= 5; ++first)
            for (int grow = 1; grow <= 2 + static_cast<int>(2 * f); ++grow)
                for (int start = 1; start <= 10 + big / 2; start += 3)
                    out.push_back(growingSeries(start, first, grow, 5));
        break;
    // Any d other than 1 to 4 falls here; make clamps difficulty to 1 through 5, so in practice
    // this is difficulty 5.
    default:
        for (int a = 1; a <= 3 + static_cast<int>(4 * f); ++a)
            for (int b = a + 1; b <= a + 4; ++b)
                out.push_back(fibonacciSeries(a, b, 6));
        for (int stepA = 2; stepA <= 5 + static_cast<int>(3 * f); ++stepA)
            for (int stepB = -3; stepB <= 3; stepB += 2)
                for (int b = 20; b <= 20 + big; b += 9)
                    out.push_back(interleavedSeries(1 + stepA, stepA, b, stepB, 7));
        for (int start = 1; start <= 4 + static_cast<int>(3 * f); ++start)
            for (int c : {-1, 1, 2, 3})
                out.push_back(affineSeries(start, 2, c, 5));
        break;
    }
    return out;
}

// Grades 6 to 8: negatives, decimals and halves come in, and most rules are two at once.
std::vector<Series> middleCandidates(const PackContext& pack, int d) {
    // f grows from 0 at grade 6 to 1 at grade 7.5.
    const double f = std::clamp((kit::gradeOf(pack) - 6) / 1.5, 0.0, 1.0);
    std::vector<Series> out;
    switch (d) {
    case 1: // a step through zero, or a decimal step
        // Since start is at most 3·step, the fifth term start − 4·step is negative. Since start is
        // at least step + 1, the second term is at least 1. For example, step 3, start 4 gives 4,
        // 1, −2, −5, −8 and next −11.
        for (int step = 3; step <= 9 + static_cast<int>(4 * f); ++step)
            for (int start = step + 1; start <= 3 * step; start += 2)
                out.push_back(stepSeries(start, -step, 5)); // runs below zero
        for (double step : {0.25, 0.5, 0.75, 1.25, 1.5, 2.5})
            for (double start : {0.5, 1.0, 1.75, 2.5, 3.25})
                out.push_back(stepSeries(start, step + (f > 0.5 ? 0.25 : 0.0), 5));
        break;
    case 2: // halving into decimals, doubling with a sign flip, times one and a half
        for (int start = 3; start <= 15 + static_cast<int>(10 * f); start += 2) {
            // Five terms halved from start·8 end at start/2, and the answer is start/4, so odd
            // starts lead into decimals. A ratio of −2 flips the sign on every term.
            out.push_back(ratioSeries(start * 8, 0.5, 5));
            out.push_back(ratioSeries(start, -2, 5));
        }
        for (int start : {4, 8, 12, 16, 20, 24})
            out.push_back(ratioSeries(start, 1.5, 5));
        for (int start = 1; start <= 6; ++start)
            out.push_back(ratioSeries(start, -3, 4));
        break;
    case 3: // two operations in turn
        for (int m : {2, 3})
            for (int c = -6; c <= 7; ++c)
                for (int start = 1; start <= 4 + static_cast<int>(2 * f); ++start)
                    if (c != 0 && c != m && !(m == 2 && c == start))
                        out.push_back(turnsOpsSeries(start, m, c, 7));
        break;
    case 4: // times then add, every step
        for (int m : {2, 3, -2})
            for (int c = -7; c <= 7; ++c)
                for (int start = 1; start <= 5 + static_cast<int>(3 * f); ++start)
                    // Doubling plus 1, 2 or 3 (or minus 1) is for grades 3 to 5.
                    if (c != 0 && !(m == 2 && c >= -1 && c <= 3))
                        out.push_back(affineSeries(start, m, c, 5));
        break;
    default: // jumps that shrink through negatives, interleaved rows of decimals
        // A negative first jump and a negative grow make each drop larger. For example, start 15,
        // first 1, grow 2, shown 6 gives 15, 14, 11, 6, −1, −10 and next −21.
        for (int first = 1; first <= 6; ++first)
            for (int grow = 2; grow <= 4 + static_cast<int>(2 * f); ++grow)
                for (int start = 15; start <= 40; start += 5)
                    out.push_back(growingSeries(start, -first, -grow, 6));
        for (double stepA : {0.5, 1.5, 2.5})
            for (int stepB : {-3, -4, -6})
                for (int b = 2; b <= 8; b += 3)
                    out.push_back(interleavedSeries(0.5 + stepA, stepA, b, stepB, 7));
        break;
    }
    return out;
}

// Young children count groups: small numbers, short rows, and at difficulty 5 two steps in turn.
// Harder rows may count a little further, which also gives each difficulty enough rows that a
// practice session rarely repeats one.
std::vector<Series> youngCandidates(const PackContext& pack, int difficulty) {
    // The ceiling is kit::youngMost plus 2 for each difficulty above 1, capped at 20.
    const int most = std::min(20, kit::youngMost(pack) + 2 * (difficulty - 1));
    std::vector<Series> out;
    // Any row with a term or answer outside 1 to most is dropped, so every group shows at least
    // one thing and never more than most.
    auto add = [&](Series s) {
        for (double v : s.terms)
            if (v < 1 || v > most)
                return;
        if (s.next >= 1 && s.next <= most)
            out.push_back(std::move(s));
    };
    for (int start = 1; start <= most; ++start)
        for (int shown : {3, 4, 5}) {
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
            case 4:
                add(stepSeries(start, 3, shown));
                add(stepSeries(start, -3, shown));
                if (shown == 3) {
                    add(stepSeries(start, 4, shown));
                    add(stepSeries(start, -4, shown));
                }
                break;
            default: // up some, down fewer, in turn
                // The shown == 4 test makes this run once per start; alternating rows always have
                // five terms.
                if (shown == 4)
                    for (int up = 2; up <= 3; ++up)
                        for (int down = 1; down < up; ++down)
                            add(alternateSeries(start, up, down, 5));
                break;
            }
        }
    return out;
}

std::vector<Series> candidatesFor(const PackContext& pack, int d) {
    // A family with no case here leaves the list empty.
    std::vector<Series> all;
    switch (difficulty::familyOf(pack)) {
    case difficulty::Family::primary:
        all = youngCandidates(pack, d);
        break;
    case difficulty::Family::elementary:
        all = elementaryCandidates(pack, d);
        break;
    case difficulty::Family::middle:
        all = middleCandidates(pack, d);
        break;
    }
    const num::Allowed allowed = num::allowedFor("number_series", pack, d);
    std::vector<Series> kept;
    for (auto& s : all) {
        // Every term and the answer must pass the number range num::allowedFor gives for this
        // section and difficulty.
        bool fits = allowed.fits(s.next);
        for (double v : s.terms)
            fits = fits && allowed.fits(v);
        // A zero stops a times rule from showing itself, and a row that never moves shows none.
        for (std::size_t i = 0; i < s.terms.size(); ++i)
            fits = fits && !(s.pattern != "add" && std::abs(s.terms[i]) < 1e-9) &&
                   !(i > 0 && std::abs(s.terms[i] - s.terms[i - 1]) < 1e-9);
        // Ambiguity is checked last, after the cheaper filters.
        if (fits && unambiguous(s))
            kept.push_back(std::move(s));
    }
    // num::keepForGrade receives each row keyed by its comma-joined terms.
    num::keepForGrade(kept, pack, [](const Series& s) {
        std::string k;
        for (double v : s.terms)
            k += t(v) + ",";
        return k;
    });
    return kept;
}

// Each make call rebuilds the candidate list for the pack and difficulty, picks one row, and turns
// it into either written numbers or rows of counted pictures.
class NumberSeries : public SectionGenerator {
public:
    std::string key() const override { return "number_series"; }
    // This is the version number the generator reports for itself.
    int version() const override { return 4; }

    SectionInfo info(const PackContext& pack) const override {
        // Packs without a reader get the wording about groups, which matches the picture items
        // that make builds for them.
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
        std::vector<Series> candidates = candidatesFor(pack, d);
        // Which row is chosen depends on the seed, the pack, the key and the difficulty, through
        // kit::pickCandidate.
        const Series& s = kit::pickCandidate(candidates, pack, key(), d, seed);
        const bool young = !pack.reader;
        std::string terms;
        for (double v : s.terms)
            terms += t(v) + ",";
        // Groups to count: the things drawn follow the question, so a pack's items of a
        // difficulty are different rows.
        Rng rng = young ? num::lookFor(key(), pack, terms, candidates.size(), seed)
                        : kit::rngFor(seed, key());
        // num::wrongChoices gets 1 when the answer and the last term are whole, and 0.5 otherwise.
        const double unit = num::isWhole(s.next) && num::isWhole(s.terms.back()) ? 1 : 0.5;
        // This asks for one fewer wrong value than the pack's choice count, so together with the
        // right answer the item fills every choice.
        const std::vector<Miss> wrong = num::wrongChoices(s.next, s.misses, pack.choices - 1, rng,
                                                          num::allowedFor(key(), pack, d), unit);

        Generated out;
        Item& item = out.item = kit::startItem(pack, key(), kit::numberBattery(pack), d,
                                               {"number patterns", s.pattern});
        std::string letter;
        Json values;
        if (!young) {
            std::string stem;
            // Written stems look like "3, 5, 7, 9, ?".
            for (double v : s.terms)
                stem += t(v) + ", ";
            item.stem.text = stem + "?";
            letter = kit::placeChoices(item, {t(s.next), "", s.next}, num::asChoices(wrong), rng,
                                       &values);
        } else {
            // One kind of thing is drawn for every group, so only the counts differ between cells.
            const std::string& thing = rng.pick(kit::countables());
            Json cells = Json::array();
            for (double v : s.terms) {
                cells.push_back(kit::keep(out.pictures, countGroup(thing, static_cast<int>(v))));
                item.assets.push_back(cells.back().get<std::string>());
            }
            // The final null cell stands for the empty place the answer fills.
            cells.push_back(nullptr);
            item.extra["layout"] = {{"type", "row"}, {"cells", cells}};
            item.stem.text = "Look at the groups. Which group comes next?";
            std::vector<int> wrongCounts;
            for (const auto& m : wrong)
                wrongCounts.push_back(static_cast<int>(m.value));
            const kit::ChoiceSpec right =
                kit::countChoices(thing, {static_cast<int>(s.next)}, out.pictures).front();
            letter = kit::placeChoices(
                item, right, kit::countChoices(thing, wrongCounts, out.pictures), rng, &values);
        }
        const std::string trap = num::whyNot(wrong);
        // The reasons from num::whyNot follow the rule sentence, and kit::explain combines them
        // with the right choice's letter.
        item.explanation.text = kit::explain(s.why + (trap.empty() ? "" : " " + trap), letter);
        // The rule gets the terms, the value of each placed choice (filled in by placeChoices),
        // the family name and the answer.
        Json rule = seriesRule(s.terms, {});
        rule["values"] = values;
        rule["pattern"] = s.pattern;
        rule["answerValue"] = s.next;
        item.extra["rule"] = rule;
        return out;
    }
};

} // namespace

// The returned generator keeps no state, so one instance can serve every pack.
std::unique_ptr<SectionGenerator> makeNumberSeriesGenerator() {
    return std::make_unique<NumberSeries>();
}

} // namespace qv::gen
