// Number puzzles. Rule recorded in extra "rule" (see answer_rule.h):
//   {"kind":"number","expr":E,"values":[value of each choice],"puzzle":P,"answerValue":N}
//   E works out the missing number of the puzzle P (the stem's equations); the right choice's
//   value equals E. Young children's puzzles are balance scales: the heavier pan holds more
//   things, and the right group makes both pans hold the same number.
#include "content_model/generators/number_puzzles.h"

#include "content_model/generators/difficulty_model.h"
#include "content_model/generators/number_kit.h"
#include "content_model/generators/picture.h"
#include "content_model/generators/section_kit.h"

#include <algorithm>
#include <numeric>

namespace qv::gen {
namespace {

// Formats a plain value for display through num::text, with no brackets for negatives; used for
// every number in stems and explanations.
std::string n(double v) {
    return num::text(v);
}

// A value inside an expression the checker reads: negatives in brackets.
std::string e(double v) {
    // Zero and positive values come back unchanged, so only a negative is wrapped: e(-4) gives the
    // num::text form of -4 inside "(" and ")". Expressions built for the "expr" field use e()
    // wherever a value may be negative, so a minus sign never directly follows an operator.
    return v < 0 ? "(" + num::text(v) + ")" : num::text(v);
}

// One candidate question: stem is the text shown to readers (empty for balance-scale puzzles),
// expr is the expression whose value must equal answer, how is the worked explanation, and misses
// are slip values passed on to num::wrongChoices.
struct Puzzle {
    std::string stem;
    std::string expr;
    double answer = 0;
    std::string how;
    std::vector<num::Miss> misses; // the first is the most tempting slip
    int left = 0, right = 0;       // young children: the things on each pan
};

// Keeps an even spread of at most `most` of the candidates from `from` on, so one shape's many
// variants do not crowd out another's.
void thin(std::vector<Puzzle>& out, std::size_t from, std::size_t most) {
    // Requires from <= out.size(); entries before from are never touched. When the tail already
    // has at most `most` entries, nothing changes.
    if (out.size() - from <= most)
        return;
    // Rebuilds the vector rather than erasing in place, so the prefix keeps its order and the
    // chosen tail entries follow in their original order.
    std::vector<Puzzle> kept(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(from));
    const std::size_t count = out.size() - from;
    for (std::size_t i = 0; i < most; ++i)
        kept.push_back(out[from + i * count / most]);
    out = std::move(kept);
}

// Writes "from + by" for a non-negative step and "from − |by|" for a negative one, so a sign never
// doubles up. Example: plusMinus(5, -3) gives "5 − 3".
std::string plusMinus(double from, double by) {
    return by >= 0 ? n(from) + " + " + n(by) : n(from) + " − " + n(-by);
}

// Grades 3 to 5: two steps from the start (the right side worked out first, then undone),
// three at difficulty 3, then a shape found from a sum of itself and used in two more steps.
std::vector<Puzzle> elementaryCandidates(const PackContext& pack, int d) {
    // f scales ranges by grade: grade 3 gives 0, grade 4 gives 0.5 and grade 5 or above is clamped
    // to 1. Loop bounds use static_cast<int>(k*f), so at grade 4 a bound of 40 + 30f becomes 55,
    // while 2*f truncates to 1.
    const double f = std::clamp((kit::gradeOf(pack) - 3) / 2.0, 0.0, 1.0);
    std::vector<Puzzle> out;
    switch (d) {
    case 1: // ? + b = c − e, ? − b = c + e: the right side first, then undo
        // x runs 8, 11, 14 … in steps of 3 up to 40 at grade 3 and up to 70 at grade 5. Every x is
        // crossed with five b and three e2 values, so each x yields up to fifteen addition
        // puzzles.
        for (int x = 8; x <= 40 + static_cast<int>(30 * f); x += 3)
            for (int b : {7, 9, 14, 18, 26})
                for (int e2 : {5, 8, 13}) {
                    // c is chosen so the stem stays true: x + b = c − e2. Example x 8, b 7, e2 5
                    // gives c 20, stem "? + 7 = 20 − 5", answer 8, and misses 13, 16 and 22.
                    const int c = x + b + e2;
                    if (c <= 100)
                        out.push_back(
                            {"? + " + n(b) + " = " + n(c) + " − " + n(e2),
                             "(" + n(c) + " − " + n(e2) + ") − " + n(b),
                             double(x),
                             "First the right side: " + n(c) + " − " + n(e2) + " = " + n(c - e2) +
                                 ". Then " + n(c - e2) + " − " + n(b) + " = " + n(x) +
                                 ". Check: " + n(x) + " + " + n(b) + " = " + n(c - e2) + ".",
                             {{double(c - b),
                               "that forgets to take " + n(e2) + " off the right side."},
                              {double(c - e2 + b), "that adds " + n(b) +
                                                       " instead of taking it "
                                                       "away."},
                              {double(c + e2 - b), "that adds " + n(e2) + " on the right."}}});
                    // The subtraction form needs a positive right-hand number and only appears
                    // once x is above 30. Example x 32, b 7, e2 5 gives r 20, stem "? − 7 = 20 +
                    // 5" and answer 32.
                    const int r = x - b - e2;
                    if (r > 0 && x > 30)
                        out.push_back(
                            {"? − " + n(b) + " = " + n(r) + " + " + n(e2),
                             "(" + n(r) + " + " + n(e2) + ") + " + n(b),
                             double(x),
                             "First the right side: " + n(r) + " + " + n(e2) + " = " + n(r + e2) +
                                 ". What is left after taking away " + n(b) + " is " + n(r + e2) +
                                 ", so ? = " + n(r + e2) + " + " + n(b) + " = " + n(x) + ".",
                             {{double(r + e2 - b), "that takes " + n(b) +
                                                       " away instead of "
                                                       "adding it back."},
                              {double(r + b), "that forgets the " + n(e2) + " on the right."},
                              {double(r + e2), "that is the right side, not ?."}}});
                }
        break;
    case 2: // a times fact on one side, a number added or taken away on the other
        // a runs from 3 to 7 (9 at grade 5). b runs from 4 to 8, moving to 5 to 9 only at grade 5,
        // because int(f) is 0 at grade 4.
        for (int a = 3; a <= 7 + static_cast<int>(2 * f); ++a)
            for (int b = 4 + static_cast<int>(f); b <= 8 + static_cast<int>(f); ++b)
                for (int c : {6, 13, 17, 24}) {
                    const int p = a * b;
                    // The first form's answer is p − c, so it is only added when the product
                    // exceeds c. Example a 3, b 4, c 6 gives "3 × 4 = ? + 6" with answer 6. The
                    // second form below adds c and is always positive.
                    if (p > c)
                        out.push_back(
                            {n(a) + " × " + n(b) + " = ? + " + n(c),
                             n(a) + " × " + n(b) + " − " + n(c),
                             double(p - c),
                             "First " + n(a) + " × " + n(b) + " = " + n(p) + ". Then ? + " + n(c) +
                                 " must make " + n(p) + ": " + n(p) + " − " + n(c) + " = " +
                                 n(p - c) + ".",
                             {{double(p + c), "that adds " + n(c) + " instead of taking it away."},
                              {double(p), "that is " + n(a) + " × " + n(b) + ", not ?."},
                              {double(a + b + c), "that adds " + n(a) + " and " + n(b) +
                                                      " instead of multiplying."}}});
                    out.push_back({"? − " + n(c) + " = " + n(a) + " × " + n(b),
                                   n(a) + " × " + n(b) + " + " + n(c),
                                   double(p + c),
                                   "First " + n(a) + " × " + n(b) + " = " + n(p) + ". Taking " +
                                       n(c) + " from ? leaves " + n(p) + ", so ? = " + n(p) +
                                       " + " + n(c) + " = " + n(p + c) + ".",
                                   {{double(p - c), "that takes " + n(c) +
                                                        " away instead of adding it "
                                                        "back."},
                                    {double(p), "that is " + n(a) + " × " + n(b) + ", not ?."},
                                    {double(p + c + 1), "one too many."}}});
                }
        break;
    case 3: // ? × b + c = d − e, a × b − ? = c + e: three steps
        // Each combination gives a "? × b + c = d − e" puzzle and, when its answer is positive, an
        // "a × b − ? = c + e" puzzle.
        for (int x = 3; x <= 9 + static_cast<int>(3 * f); ++x)
            for (int b = 3; b <= 6 + static_cast<int>(2 * f); ++b)
                for (int c : {4, 7, 11})
                    for (int e2 : {3, 9}) {
                        // dd makes the stem hold exactly: x*b + c = dd − e2. Example x 3, b 3, c
                        // 4, e2 3 gives dd 16, stem "? × 3 + 4 = 16 − 3" and answer 3. The second
                        // miss is (16 − 4) ÷ 3 = 4, since it divides evenly. The third would be 17
                        // ÷ 3, which does not, so it falls back to x − 1 = 2.
                        const int dd = x * b + c + e2;
                        out.push_back(
                            {"? × " + n(b) + " + " + n(c) + " = " + n(dd) + " − " + n(e2),
                             "(" + n(dd) + " − " + n(e2) + " − " + n(c) + ") ÷ " + n(b),
                             double(x),
                             "First the right side: " + n(dd) + " − " + n(e2) + " = " + n(dd - e2) +
                                 ". Take away " + n(c) + ": " + n(dd - e2) + " − " + n(c) + " = " +
                                 n(x * b) + ". Then " + n(x * b) + " ÷ " + n(b) + " = " + n(x) +
                                 ".",
                             {{double(x * b), "that forgets to divide by " + n(b) + " at the end."},
                              {(dd - c) % b == 0 ? double((dd - c) / b) : double(x + 1),
                               (dd - c) % b == 0
                                   ? "that forgets the " + n(e2) + " on the right side."
                                   : "one too many."},
                              {(dd - e2 + c) % b == 0 ? double((dd - e2 + c) / b) : double(x - 1),
                               (dd - e2 + c) % b == 0
                                   ? "that adds " + n(c) + " instead of taking it away."
                                   : "one too few."}}});
                        // a × b − ? = c + e: the product and the sum first.
                        const int a = x + 2, p = a * b, rr = c + e2, y = p - rr;
                        // a is always x + 2, so the product grows with x. Example x 3, b 3, c 4,
                        // e2 3 gives a 5, p 15, rr 7 and answer 8; the y > 0 check drops cases
                        // where the right side outweighs the product.
                        if (y > 0)
                            out.push_back(
                                {n(a) + " × " + n(b) + " − ? = " + n(c) + " + " + n(e2),
                                 n(a) + " × " + n(b) + " − (" + n(c) + " + " + n(e2) + ")",
                                 double(y),
                                 "First " + n(a) + " × " + n(b) + " = " + n(p) +
                                     " and the right side " + n(c) + " + " + n(e2) + " = " + n(rr) +
                                     ". Then " + n(p) + " − ? = " + n(rr) + ", so ? = " + n(p) +
                                     " − " + n(rr) + " = " + n(y) + ".",
                                 {{double(p + rr), "that adds the right side instead of taking "
                                                   "it away."},
                                  {double(p - c + e2), "that takes " + n(e2) +
                                                           " away on the right instead of "
                                                           "adding it."},
                                  {double(rr), "that is the right side, not ?."}}});
                    }
        break;
    case 4: // a shape found from a sum of itself, then used in two steps; or ÷ then + against ×
        for (int v = 3; v <= 9 + static_cast<int>(3 * f); ++v)
            for (int k = 3; k <= 5; ++k)
                for (int c : {2, 5, 8}) {
                    // Grade 3 (f 0) uses two circles and later grades use three. total is the sum
                    // the stem shows, and x = v*k − c is at least 9 − 8 = 1, so it is always
                    // positive. Example grade 3, v 3, k 3, c 2 gives "● + ● = 6.   ● × 3 − 2 = ?"
                    // with answer 7.
                    const int copies = f > 0 ? 3 : 2;
                    std::string sum = "●";
                    for (int i = 1; i < copies; ++i)
                        sum += " + ●";
                    const int total = copies * v, x = v * k - c;
                    out.push_back(
                        {sum + " = " + n(total) + ".   ● × " + n(k) + " − " + n(c) + " = ?",
                         n(total) + " ÷ " + n(copies) + " × " + n(k) + " − " + n(c),
                         double(x),
                         std::string(copies == 2 ? "Two" : "Three") + " circles make " + n(total) +
                             ", so ● = " + n(total) + " ÷ " + n(copies) + " = " + n(v) + ". Then " +
                             n(v) + " × " + n(k) + " − " + n(c) + " = " + n(x) + ".",
                         {{double(total * k - c),
                           "that uses " + n(total) + ", all the circles, as one circle."},
                          {double(v * k), "that forgets to take away " + n(c) + "."},
                          {double(v * k + c), "that adds " + n(c) +
                                                  " instead of taking it "
                                                  "away."}}});
                }
        for (int x = 2; x <= 8; ++x)
            for (int b : {2, 3, 4})
                for (int c : {3, 6, 9}) {
                    const int q = x + c; // ? ÷ b + c = d × e
                    for (int e2 : {2, 3}) {
                        // The right side dd × e2 must equal q = x + c with dd at least 2. Example
                        // x 3, b 2, c 3 gives q 6 and two puzzles: "? ÷ 2 + 3 = 3 × 2" and "? ÷ 2
                        // + 3 = 2 × 3", both with answer 6.
                        if (q % e2 != 0 || q / e2 < 2)
                            continue;
                        const int dd = q / e2;
                        out.push_back(
                            {"? ÷ " + n(b) + " + " + n(c) + " = " + n(dd) + " × " + n(e2),
                             "(" + n(dd) + " × " + n(e2) + " − " + n(c) + ") × " + n(b),
                             double(x * b),
                             "First the right side: " + n(dd) + " × " + n(e2) + " = " + n(q) +
                                 ". Take away " + n(c) + ": " + n(q) + " − " + n(c) + " = " + n(x) +
                                 ", so ? ÷ " + n(b) + " = " + n(x) + " and ? = " + n(x) + " × " +
                                 n(b) + " = " + n(x * b) + ".",
                             {{double(x), "that is ? ÷ " + n(b) + ", not ?."},
                              {double((q + c) * b), "that adds " + n(c) +
                                                        " instead of taking it "
                                                        "away."},
                              {double(q * b - c), "that undoes the steps in the wrong order."}}});
                    }
                }
        break;
    default:
        // Difficulty is clamped to 1..5 in make, so this branch is difficulty 5. Grade 3 and below
        // gets its own shapes and leaves through the inner break. Later grades fall through to the
        // loops after it.
        if (kit::gradeOf(pack) <= 3) {
            // Grade 3: three steps, one shape used twice or three times.
            for (int v = 3; v <= 9; ++v)
                for (int w = 2; w <= 12; w += 2) {
                    // w equal to v would make the circle-value miss equal to the answer. Example v
                    // 3, w 2 gives "● + ● + ● = 9.   ● + ■ = 5.   ■ = ?" with answer 2.
                    if (w == v)
                        continue;
                    const int s = v + w;
                    out.push_back(
                        {"● + ● + ● = " + n(3 * v) + ".   ● + ■ = " + n(s) + ".   ■ = ?",
                         n(s) + " − " + n(3 * v) + " ÷ 3",
                         double(w),
                         "Three circles make " + n(3 * v) + ", so one circle is " + n(3 * v) +
                             " ÷ 3 = " + n(v) + ". Then ■ = " + n(s) + " − " + n(v) + " = " + n(w) +
                             ".",
                         {{double(v), "that is the circle; the puzzle asks for the square."},
                          {double(s + v), "that adds the circle instead of taking it away."},
                          {double(w + 1), "one too many."}}});
                }
            for (int v = 3; v <= 9; ++v)
                for (int k = 2; k <= 4; ++k)
                    for (int c : {1, 4, 7}) {
                        const int r = k * v - c;
                        if (r <= 0)
                            continue;
                        // The parity of v + k + c decides between asking ● × ● and ● + b, and b is
                        // always in 2..8. Example v 3, k 2, c 1 gives r 5 and an even sum, so it
                        // asks ● × ● with answer 9 and misses 3, 6 and 16. With c 4 instead, r is
                        // 2, the sum is odd, b is 2 and the answer is 5.
                        const bool square = (v + k + c) % 2 == 0;
                        const int b = 2 + (v + c) % 7;
                        const double x = square ? v * v : v + b;
                        const std::string ask = square ? "● × ●" : "● + " + n(b);
                        // slip is k × ●, the value reached after undoing only the subtraction. It
                        // feeds both the explanation and the forgets-to-divide miss.
                        const int slip = r + c; // k × ●
                        out.push_back(
                            {"● × " + n(k) + " − " + n(c) + " = " + n(r) + ".   " + ask + " = ?",
                             square ? "((" + n(r) + " + " + n(c) + ") ÷ " + n(k) + ") × ((" + n(r) +
                                          " + " + n(c) + ") ÷ " + n(k) + ")"
                                    : "(" + n(r) + " + " + n(c) + ") ÷ " + n(k) + " + " + n(b),
                             x,
                             "Undo the steps backwards: " + n(r) + " + " + n(c) + " = " + n(slip) +
                                 ", then " + n(slip) + " ÷ " + n(k) + " = " + n(v) +
                                 ", so ● = " + n(v) + ". Then " + ask + " = " +
                                 (square ? n(v) + " × " + n(v) : n(v) + " + " + n(b)) + " = " +
                                 n(x) + ".",
                             {{double(v), "that is the circle itself, not " + ask + "."},
                              square ? num::Miss{double(2 * v), "that adds the circle to itself "
                                                                "instead of multiplying."}
                                     : num::Miss{double(slip + b),
                                                 "that forgets to divide by " + n(k) + "."},
                              {square ? double((v + 1) * (v + 1)) : x + 1,
                               square ? "that takes the circle one too big." : "one too many."}}});
                    }
            break;
        }
        // Grades 4 and 5: two shapes, each found with two operations, or a shape used twice.
        for (int v = 3; v <= 8 + static_cast<int>(4 * f); ++v)
            for (int k = 2; k <= 4; ++k)
                for (int c : {2, 5, 9})
                    for (int m : {2, 3, 5, 6}) {
                        const int r = k * v + c, w = v + m;
                        // Caps both the given total and the final product at 200, which trims the
                        // larger v values reached at grade 5.
                        if (w * v > 200 || r > 200)
                            continue;
                        out.push_back(
                            {"● × " + n(k) + " + " + n(c) + " = " + n(r) + ".   ■ − ● = " + n(m) +
                                 ".   ■ × ● = ?",
                             "((" + n(r) + " − " + n(c) + ") ÷ " + n(k) + " + " + n(m) + ") × ((" +
                                 n(r) + " − " + n(c) + ") ÷ " + n(k) + ")",
                             double(w * v),
                             "First the circle: " + n(r) + " − " + n(c) + " = " + n(r - c) +
                                 ", and " + n(r - c) + " ÷ " + n(k) + " = " + n(v) +
                                 ". The square is " + n(m) + " more: " + n(v) + " + " + n(m) +
                                 " = " + n(w) + ". Then ■ × ● = " + n(w) + " × " + n(v) + " = " +
                                 n(w * v) + ".",
                             {{double(w), "that is the square; it still has to be multiplied by "
                                          "the circle."},
                              {double((v - m) * v), "that takes the square " + n(m) +
                                                        " below the circle instead of above."},
                              {double(w + v), "that adds the shapes instead of multiplying."}}});
                    }
        // At grade 4, v runs 4..11 and k is 2..3. At grade 5, v runs 5..13 and k is 2..4, because
        // the 3 + int(f) bound only moves when f reaches 1.
        for (int v = 3 + static_cast<int>(2 * f); v <= 9 + static_cast<int>(4 * f); ++v)
            for (int k = 2; k <= 3 + static_cast<int>(f); ++k)
                for (int c : {1, 3, 4, 8}) {
                    const int w = k * v - c;
                    // Drops non-positive squares and w equal to v, so the two shapes always
                    // differ. Example v 4, k 2, c 1 gives w 7 and answer 11, with misses 7, 35 and
                    // 13.
                    if (w <= 0 || w == v)
                        continue;
                    out.push_back(
                        {"● + ● + ● = " + n(3 * v) + ".   ■ = ● × " + n(k) + " − " + n(c) +
                             ".   ■ + ● = ?",
                         n(3 * v) + " ÷ 3 × " + n(k) + " − " + n(c) + " + " + n(3 * v) + " ÷ 3",
                         double(w + v),
                         "Three circles make " + n(3 * v) + ", so ● = " + n(3 * v) + " ÷ 3 = " +
                             n(v) + ". Then ■ = " + n(v) + " × " + n(k) + " − " + n(c) + " = " +
                             n(w) + ", and ■ + ● = " + n(w) + " + " + n(v) + " = " + n(w + v) + ".",
                         {{double(w), "that is the square; the circle is still to be added."},
                          {double(3 * v * k - c + v),
                           "that uses all three circles, " + n(3 * v) + ", as one circle."},
                          {double(w + v + 2 * c), "that adds " + n(c) +
                                                      " instead of taking it "
                                                      "away."}}});
                }
        break;
    }
    return out;
}

// Word names of the fractions the puzzles use, with their parts.
struct Part {
    // Every entry is a proper fraction (top below bottom); words is shown capitalized at the start
    // of a stem and lower-case inside explanations.
    int top, bottom;
    const char* words;
};
const std::vector<Part> kParts{
    {1, 2, "one half"},     {1, 3, "one third"},     {2, 3, "two thirds"},
    {1, 4, "one fourth"},   {3, 4, "three fourths"}, {2, 5, "two fifths"},
    {3, 5, "three fifths"}, {5, 6, "five sixths"},   {3, 8, "three eighths"}};

// Grades 6 to 8: three steps from the start, through negatives, fractions and percents, then two
// and three shapes whose values build on each other.
std::vector<Puzzle> middleCandidates(const PackContext& pack, int d) {
    // Grade 6 gives f 0, grade 7 gives about 0.67 and grade 8 or above is clamped to 1. Several
    // branches below test f == 0 to mean grade 6 (or lower) exactly.
    const double f = std::clamp((kit::gradeOf(pack) - 6) / 1.5, 0.0, 1.0);
    std::vector<Puzzle> out;
    switch (d) {
    case 1: // ? × b − c = d + e, ? ÷ b + c = d − e: three steps with bigger numbers
        for (int b = 6; b <= 9 + static_cast<int>(3 * f); ++b)
            for (int x = 7; x <= 15 + static_cast<int>(4 * f); ++x)
                for (int c : {12, 19, 27})
                    for (int e2 : {14, 35}) {
                        // The answer x is always whole and r must be positive. Example b 6, x 7, c
                        // 12, e2 14 gives r 16, stem "? × 6 − 12 = 16 + 14" and answer 7. The
                        // second miss is 18 ÷ 6 = 3. The third would be 28 ÷ 6, which does not
                        // divide evenly, so it becomes 6.
                        const int r = x * b - c - e2;
                        if (r > 0)
                            out.push_back(
                                {"? × " + n(b) + " − " + n(c) + " = " + n(r) + " + " + n(e2),
                                 "(" + n(r) + " + " + n(e2) + " + " + n(c) + ") ÷ " + n(b),
                                 double(x),
                                 "First the right side: " + n(r) + " + " + n(e2) + " = " +
                                     n(r + e2) + ". Add back " + n(c) + ": " + n(r + e2) + " + " +
                                     n(c) + " = " + n(x * b) + ". Then " + n(x * b) + " ÷ " + n(b) +
                                     " = " + n(x) + ".",
                                 {{double(x * b), "that is ? × " + n(b) + ", not ?."},
                                  {(r + e2 - c) % b == 0 ? double((r + e2 - c) / b) : double(x + 1),
                                   (r + e2 - c) % b == 0
                                       ? "that takes " + n(c) + " away instead of adding it back."
                                       : "one too many."},
                                  {(r + c) % b == 0 ? double((r + c) / b) : double(x - 1),
                                   (r + c) % b == 0 ? "that forgets the " + n(e2) + " on the right."
                                                    : "one too few."}}});
                        // The division form's answer is x × b, so it is never fractional. x is
                        // held to 14 to keep that product smaller. Example b 6, x 7, c 12, e2 14
                        // gives dd 33, stem "? ÷ 6 + 12 = 33 − 14" and answer 42.
                        const int q = x + c, dd = q + e2; // ? ÷ b + c = dd − e2
                        if (x <= 14)
                            out.push_back(
                                {"? ÷ " + n(b) + " + " + n(c) + " = " + n(dd) + " − " + n(e2),
                                 "(" + n(dd) + " − " + n(e2) + " − " + n(c) + ") × " + n(b),
                                 double(x * b),
                                 "First the right side: " + n(dd) + " − " + n(e2) + " = " + n(q) +
                                     ". Take away " + n(c) + ": " + n(q) + " − " + n(c) + " = " +
                                     n(x) + ". Then ? = " + n(x) + " × " + n(b) + " = " + n(x * b) +
                                     ".",
                                 {{double(x), "that is ? ÷ " + n(b) + ", not ?."},
                                  {double((dd - c) * b),
                                   "that forgets the " + n(e2) + " on the right."},
                                  {double(x * b + b), "one " + n(b) + " too many."}}});
                    }
        break;
    case 2: // a × ? ± b = c − e, with answers below zero
        for (int a = 3; a <= 8 + static_cast<int>(2 * f); ++a)
            for (int x = -9; x <= 15; x += 2)
                for (int b : {-17, -9, 6, 13, 25})
                    for (int e2 : {8, 15}) {
                        if (x == 0)
                            continue;
                        // c is built from the chosen answer so that a*x + b = c − e2 holds.
                        // Example a 3, x 5, b 6, e2 8 gives c 29, right 21, and 21 − 6 = 15 then
                        // 15 ÷ 3 = 5. x steps through odd values from −9, so about a third of the
                        // answers are negative.
                        const int c = a * x + b + e2;
                        const std::string left =
                            n(a) + " × ? " + (b >= 0 ? "+ " + n(b) : "− " + n(-b));
                        const int right = c - e2;
                        out.push_back(
                            {left + " = " + n(c) + " − " + n(e2),
                             "(" + e(c) + " − " + n(e2) + " − " + e(b) + ") ÷ " + n(a),
                             double(x),
                             "First the right side: " + n(c) + " − " + n(e2) + " = " + n(right) +
                                 ". Undo the steps in reverse order: " +
                                 (b >= 0 ? n(right) + " − " + n(b) : n(right) + " + " + n(-b)) +
                                 " = " + n(right - b) + ", then " + n(right - b) + " ÷ " + n(a) +
                                 " = " + n(x) + ".",
                             {{double(-x), "the sign is wrong."},
                              {(c - b) % a == 0 ? double((c - b) / a) : double(x + 1),
                               (c - b) % a == 0 ? "that forgets the " + n(e2) + " on the right."
                                                : "one too many."},
                              {double(right - b), "that forgets to divide by " + n(a) + "."}}});
                    }
        break;
    case 3: // fractions, percents and decimals with a number added or taken away
        for (const Part& p : kParts)
            for (int k = 2; k <= 9 + static_cast<int>(4 * f); ++k)
                for (int b : {-7, 5, 12}) {
                    // whole is the answer, part is the fraction of it, and c is what the stem
                    // shows after adding b. Example two thirds, k 3, b 5 gives whole 9, part 6 and
                    // c 11, so the stem is "Two thirds of ? + 5 = 11".
                    const int whole = p.bottom * k, part = p.top * k, c = part + b;
                    if (c <= 0)
                        continue;
                    out.push_back(
                        {kit::capitalized(p.words) + " of ? " +
                             (b >= 0 ? "+ " + n(b) : "− " + n(-b)) + " = " + n(c),
                         "(" + n(c) + " − " + e(b) + ") ÷ " + n(p.top) + " × " + n(p.bottom),
                         double(whole),
                         "First " + (b >= 0 ? n(c) + " − " + n(b) : n(c) + " + " + n(-b)) + " = " +
                             n(part),
                         {{double(part), "that is " + std::string(p.words) + " of ?, not ?."},
                          {double(k), "that is one part, not the whole."},
                          {(c + b) % p.top == 0 ? double((c + b) / p.top * p.bottom)
                                                : double(whole + k),
                           (c + b) % p.top == 0 ? "that adds " + n(std::abs(b)) + " the wrong way."
                                                : "one part too many."}}});
                    // The how text started in the brace list stops after the first step, so it is
                    // finished here on the newly added back() entry.
                    out.back().how += ", which is " + std::string(p.words) + " of ?. One part is " +
                                      n(part) + " ÷ " + n(p.top) + " = " + n(k) + ", and all " +
                                      n(p.bottom) + " parts are " + n(k) + " × " + n(p.bottom) +
                                      " = " + n(whole) + ".";
                }
        for (int pc : {10, 20, 25, 40, 50, 75})
            for (int k = 2; k <= 12; ++k)
                for (int b : {-6, 9}) {
                    // Dividing 100 by the gcd gives the smallest whole for which pc% is a whole
                    // number. Example pc 25 gives 4 × k, so k 3 makes whole 12 and part 3. With b
                    // 9, c is 12 and the answer is 12.
                    const double whole = 100.0 / std::gcd(pc, 100) * k;
                    const double part = whole * pc / 100, c = part + b;
                    if (c <= 0)
                        continue;
                    out.push_back(
                        {n(pc) + "% of ? " + (b >= 0 ? "+ " + n(b) : "− " + n(-b)) + " = " + n(c),
                         "(" + n(c) + " − " + e(b) + ") ÷ " + n(pc) + " × 100",
                         whole,
                         "First " + (b >= 0 ? n(c) + " − " + n(b) : n(c) + " + " + n(-b)) + " = " +
                             n(part) + ", which is " + n(pc) + "% of ?. " + n(pc) + "% is " +
                             n(pc) + " out of every 100: " + n(part) + " ÷ " + n(pc) +
                             " × 100 = " + n(whole) + ".",
                         {{part, "that is " + n(pc) + "% of ?, not ?."},
                          {(c + b) * 100 / pc, "that adds " + n(std::abs(b)) + " the wrong way."},
                          {c * 100 / pc, "that forgets the " + n(std::abs(b)) + "."}}});
                }
        // Each decimal step is crossed with divisors, answers and right-side sums, and only
        // quotients with a fractional part survive.
        for (double step : {1.5, 2.5, 0.5})
            for (int b = 2; b <= 6; ++b)
                for (int x = 3; x <= 15; x += 3)
                    for (int e2 : {2, 5}) {
                        const double q = double(x) / b;
                        const double c = num::tidy(q - step + e2);
                        // Keeps only quotients that are a quarter-multiple but not whole, so the
                        // middle step is a decimal like 4.5. Example step 1.5, b 2, x 9, e2 2
                        // gives q 4.5, c 5, stem "? ÷ 2 − 1.5 = 5 − 2" and answer 9.
                        if (num::isWhole(q * 4) && !num::isWhole(q))
                            out.push_back(
                                {"? ÷ " + n(b) + " − " + n(step) + " = " + n(c) + " − " + n(e2),
                                 "(" + e(c) + " − " + n(e2) + " + " + n(step) + ") × " + n(b),
                                 double(x),
                                 "First the right side: " + n(c) + " − " + n(e2) + " = " +
                                     n(num::tidy(c - e2)) + ". Undo the steps in reverse order: " +
                                     n(num::tidy(c - e2)) + " + " + n(step) + " = " + n(q) +
                                     ", then " + n(q) + " × " + n(b) + " = " + n(x) + ".",
                                 {{num::tidy((c - e2 - step) * b), "that takes away " + n(step) +
                                                                       " instead of adding it "
                                                                       "back."},
                                  {q, "that forgets to multiply by " + n(b) + "."},
                                  {num::tidy((c + step) * b),
                                   "that forgets the " + n(e2) + " on the right."}}});
                    }
        break;
    case 4: // two shapes, four operations: both found, then combined
        // A sum and a difference, the difference below zero from grade 7.
        for (int x = 4; x <= 16; ++x)
            for (int y = 2; y <= 16; y += 2) {
                // Because y is always even, s being even forces x even, so both halves (s ± dd) ÷
                // 2 in expr are whole. A negative difference is only kept from grade 7 (f above
                // 0). Example x 6, y 2 gives s 8, dd 4 and answer 18.
                const int s = x + y, dd = x - y;
                if (s % 2 != 0 || dd == 0 || (dd < 0 && f == 0))
                    continue;
                out.push_back(
                    {"● + ■ = " + n(s) + ".   ● − ■ = " + n(dd) + ".   ● × ■ + ● = ?",
                     "((" + e(s) + " + " + e(dd) + ") ÷ 2) × ((" + e(s) + " − " + e(dd) +
                         ") ÷ 2) + (" + e(s) + " + " + e(dd) + ") ÷ 2",
                     double(x * y + x),
                     "Adding both puzzles gives two circles: " + n(s) + " + " + e(dd) + " = " +
                         n(2 * x) + ", so ● = " + n(x) + " and ■ = " + n(s) + " − " + n(x) + " = " +
                         n(y) + ". Then " + n(x) + " × " + n(y) + " + " + n(x) + " = " +
                         n(x * y + x) + ".",
                     {{double(x * y), "that forgets to add ● at the end."},
                      {double(s * dd + x), "that multiplies the two totals, not the shapes."},
                      {double(x * y + y), "that adds ■ at the end instead of ●."}}});
            }
        // from marks where the sum-and-difference puzzles end. The later thin keeps at most twice
        // that many decimal-factor puzzles, so neither shape crowds out the other.
        if (f == 0) {
            // Grade 6: a decimal factor, and a square that falls below zero.
            const std::size_t from = out.size();
            for (double k : {0.5, 1.5, 2.5})
                for (int v = 4; v <= 16; v += 2)
                    for (int b : {3, -5, 8})
                        for (int m : {-4, 3, 7, 12, 15}) {
                            const double c = num::tidy(k * v + b);
                            const int w = v - m;
                            // The decimal factor must still give a whole, positive total, and a
                            // zero square is skipped. Example k 0.5, v 4, b 3, m 7 gives c 5, w −3
                            // and answer −12, so the first miss is 12.
                            if (w == 0 || !num::isWhole(c) || c <= 0)
                                continue;
                            const std::string findV = "(" + e(c) + " − " + e(b) + ") ÷ " + n(k);
                            out.push_back(
                                {"● × " + n(k) + " " + (b >= 0 ? "+ " + n(b) : "− " + n(-b)) +
                                     " = " + n(c) + ".   ■ = ● " +
                                     (m >= 0 ? "− " + n(m) : "+ " + n(-m)) + ".   ■ × ● = ?",
                                 "(" + findV + " − " + e(m) + ") × " + findV,
                                 double(w * v),
                                 "First ● = (" + n(c) + (b >= 0 ? " − " : " + ") + n(std::abs(b)) +
                                     ") ÷ " + n(k) + " = " + n(num::tidy(c - b)) + " ÷ " + n(k) +
                                     " = " + n(v) + ". Then ■ = " + plusMinus(v, -m) + " = " +
                                     n(w) + ". So ■ × ● = " + e(w) + " × " + n(v) + " = " +
                                     n(w * v) + ".",
                                 {{double(-w * v), "the sign is wrong: " + e(w) + " × " + n(v) +
                                                       " = " + n(w * v) + "."},
                                  {double(w + v), "that adds the shapes instead of multiplying."},
                                  {double((v + m) * v), "that takes ■ the wrong way from ●."}}});
                        }
            thin(out, from, 2 * from);
        } else {
            // Grades 7 and 8: one shape given by the other, both in one equation.
            for (int k = 2; k <= 4; ++k)
                for (int v = 3; v <= 12; ++v)
                    for (int c : {2, 5, 9, 20}) {
                        // ■ is defined through ●, so ● + ■ = (k+1)● − c and expr recovers ● as (s
                        // + c) ÷ (k+1). Example k 2, v 3, c 2 gives w 4, s 7 and answer 1, and
                        // expr gives (7 + 2) ÷ 3 × 1 − 2 = 1.
                        const int w = k * v - c, s = v + w;
                        if (w == 0 || w == v)
                            continue;
                        out.push_back(
                            {"■ = ● × " + n(k) + " − " + n(c) + ".   ● + ■ = " + n(s) +
                                 ".   ■ − ● = ?",
                             "(" + e(s) + " + " + n(c) + ") ÷ " + n(k + 1) + " × " + n(k - 1) +
                                 " − " + n(c),
                             double(w - v),
                             "Put ● × " + n(k) + " − " + n(c) + " in place of ■: ● + ● × " + n(k) +
                                 " − " + n(c) + " = " + n(s) + ", so " + n(k + 1) +
                                 " circles make " + n(s) + " + " + n(c) + " = " + n(s + c) +
                                 " and ● = " + n(v) + ". Then ■ = " + n(k * v) + " − " + n(c) +
                                 " = " + n(w) + ", and ■ − ● = " + e(w) + " − " + n(v) + " = " +
                                 n(w - v) + ".",
                             {{double(w), "that is ■ itself; ● is still to be taken away."},
                              {double(v - w), "that takes ■ from ●, the wrong way round."},
                              {double(s), "that is ● + ■, not ■ − ●."}}});
                    }
        }
        break;
    default:
        if (f == 0) {
            // Grade 6: a chain of three equations, each shape found from the one before.
            for (int a = 2; a <= 4; ++a)
                for (int v = 2; v <= 9; ++v)
                    for (int b : {3, 5, -7}) {
                        // Each chain runs ● from the first equation, then ■ = ● + m, then asks ■ ×
                        // k − ●. Example a 2, v 2, b 3, m 4, k 2 gives c 7, w 6 and answer 10.
                        const int c = a * v + b;
                        for (int m : {4, 9, -5}) {
                            const int w = v + m;
                            for (int k : {2, 3}) {
                                const int x = k * w - v;
                                const std::string eq1 = "● × " + n(a) + " " +
                                                        (b >= 0 ? "+ " + n(b) : "− " + n(-b)) +
                                                        " = " + n(c);
                                const std::string findV = "(" + e(c) + " − " + e(b) + ") ÷ " + n(a);
                                out.push_back(
                                    {eq1 + ".   ■ − ● = " + n(m) + ".   ■ × " + n(k) + " − ● = ?",
                                     "(" + e(m) + " + " + findV + ") × " + n(k) + " − " + findV,
                                     double(x),
                                     "First ● = (" + n(c) + (b >= 0 ? " − " : " + ") +
                                         n(std::abs(b)) + ") ÷ " + n(a) + " = " + n(v) +
                                         ". Then ■ = " + plusMinus(v, m) + " = " + n(w) +
                                         ". Last, " + n(w) + " × " + n(k) + " − " + n(v) + " = " +
                                         n(x) + ".",
                                     {{double(k * w), "that forgets to take away ● at the end."},
                                      {double(k * w + v), "that adds ● instead of taking it away."},
                                      {double(k * (v - m) - v),
                                       "that finds ■ the wrong way round."}}});
                            }
                        }
                    }
            // The chain loops produce 3 × 8 × 3 × 3 × 2 = 432 candidates, and this keeps an even
            // spread of 80 before the decimal-factor puzzles are appended.
            thin(out, 0, 80);
            // A decimal factor and a square below zero, used twice.
            for (double k : {1.5, 2.5})
                for (int v = 2; v <= 12; v += 2)
                    for (int b : {4, -3})
                        for (int m : {-9, -14, 5}) {
                            // Here b ≥ 0 is shown as "− b", the reverse of the other shapes, so ●
                            // = (c + b) ÷ k. Example k 1.5, v 4, b 4, m −9 gives c 2, w −5 and
                            // answer −16. With v 2, c would be −1, so the c ≤ 0 check skips it.
                            const double c = num::tidy(k * v - b);
                            const int w = v + m, x = w * v + v;
                            if (w == 0 || c <= 0)
                                continue;
                            out.push_back(
                                {"● × " + n(k) + " " + (b >= 0 ? "− " + n(b) : "+ " + n(-b)) +
                                     " = " + n(c) + ".   ■ − ● = " + n(m) + ".   ■ × ● + ● = ?",
                                 "((" + e(c) + " + " + e(b) + ") ÷ " + n(k) + " + " + e(m) +
                                     ") × ((" + e(c) + " + " + e(b) + ") ÷ " + n(k) + ") + (" +
                                     e(c) + " + " + e(b) + ") ÷ " + n(k),
                                 double(x),
                                 "First ● = " + n(num::tidy(c + b)) + " ÷ " + n(k) + " = " + n(v) +
                                     ". Then ■ = " + plusMinus(v, m) + " = " + n(w) + ". Last, " +
                                     e(w) + " × " + n(v) + " + " + n(v) + " = " + n(w * v) + " + " +
                                     n(v) + " = " + n(x) + ".",
                                 {{double(w * v), "that forgets to add ● at the end."},
                                  {double(-w * v + v), "the sign of ■ × ● is wrong."},
                                  {double((v - m) * v + v), "that finds ■ the wrong way round."}}});
                        }
            break;
        }
        // Grades 7 and 8: a fraction of a shape and a square, or three shapes whose sums
        // in pairs are given.
        for (const Part& p : kParts)
            for (int k = 2; k <= 5; ++k)
                for (int m : {3, 8, 13, 17}) {
                    // ● is the whole that the fraction names, and the answer squares ■ then takes
                    // ● away. Example one half, k 2, m 3 gives v 4, part 2, w 1 and answer −3.
                    // Candidates whose answer passes 300 either way are dropped.
                    const int v = p.bottom * k, part = p.top * k, w = v - m, x = w * w - v;
                    if (w == 0 || std::abs(x) > 300)
                        continue;
                    out.push_back(
                        {kit::capitalized(p.words) + " of ● = " + n(part) + ".   ■ = ● − " + n(m) +
                             ".   ■ × ■ − ● = ?",
                         "(" + n(part) + " ÷ " + n(p.top) + " × " + n(p.bottom) + " − " + n(m) +
                             ") × (" + n(part) + " ÷ " + n(p.top) + " × " + n(p.bottom) + " − " +
                             n(m) + ") − " + n(part) + " ÷ " + n(p.top) + " × " + n(p.bottom),
                         double(x),
                         "If " + std::string(p.words) + " of ● is " + n(part) + ", one part is " +
                             n(part) + " ÷ " + n(p.top) + " = " + n(k) + " and ● = " + n(k) +
                             " × " + n(p.bottom) + " = " + n(v) + ". Then ■ = " + n(v) + " − " +
                             n(m) + " = " + n(w) + ", and ■ × ■ − ● = " + e(w) + " × " + e(w) +
                             " − " + n(v) + " = " + n(w * w) + " − " + n(v) + " = " + n(x) + ".",
                         {w < 0
                              ? num::Miss{double(-w * w - v),
                                          "a number below zero times itself is above zero."}
                              : num::Miss{double((v + m) * (v + m) - v),
                                          "that adds " + n(m) + " to ● instead of taking it away."},
                          {double(2 * w - v), "that doubles ■ instead of squaring it."},
                          {double(w * w + v),
                           "that adds ● at the end instead of taking it away."}}});
                }
        for (int x = 5; x <= 15; ++x)
            for (int y = 2; y <= 12; y += 2)
                for (int z = 3; z <= 11; z += 4) {
                    // Equal shape values are skipped, so each shape in the puzzle stands for a
                    // different number. Example x 5, y 2, z 3 gives pair sums 7, 5 and 8 and
                    // answer 7.
                    if (x == y || y == z || x == z)
                        continue;
                    const int r = x * y - z;
                    out.push_back(
                        {"● + ■ = " + n(x + y) + ".   ■ + ▲ = " + n(y + z) +
                             ".   ● + ▲ = " + n(x + z) + ".   ● × ■ − ▲ = ?",
                         "((" + n(x + y) + " + " + n(x + z) + " − " + n(y + z) + ") ÷ 2) × ((" +
                             n(x + y) + " + " + n(y + z) + " − " + n(x + z) + ") ÷ 2) − (" +
                             n(y + z) + " + " + n(x + z) + " − " + n(x + y) + ") ÷ 2",
                         double(r),
                         "All three sums hold every shape twice: " + n(x + y) + " + " + n(y + z) +
                             " + " + n(x + z) + " = " + n(2 * (x + y + z)) +
                             ", so ● + ■ + ▲ = " + n(x + y + z) +
                             ". Take each pair away: ▲ = " + n(x + y + z) + " − " + n(x + y) +
                             " = " + n(z) + ", ● = " + n(x + y + z) + " − " + n(y + z) + " = " +
                             n(x) + ", ■ = " + n(x + y + z) + " − " + n(x + z) + " = " + n(y) +
                             ". Then " + n(x) + " × " + n(y) + " − " + n(z) + " = " + n(r) + ".",
                         {{double(x * y), "that forgets to take away ▲ at the end."},
                          {double(x * y + z), "that adds ▲ instead of taking it away."},
                          {double(x * z - y), "that swaps ■ and ▲."}}});
                }
        break;
    }
    return out;
}

// Candidates are scales: left is the heavier pan's count, right the lighter one's, and the answer
// is their difference. The stem stays empty; the pan counts are carried in left and right.
std::vector<Puzzle> youngCandidates(const PackContext& pack, int d) {
    // Difficulty grows with the number of things on the heavier pan; older levels count more.
    const int shift = kit::youngMost(pack) - 10;
    struct Band {
        int fromLeft, toLeft, fromRight, toRight;
    };
    // One band per difficulty, heavy pan first then light pan. The last two share the heavy range
    // 12..16 and differ only in how full the light pan is.
    static const Band kBands[5] = {
        {1, 6, 0, 5}, {7, 9, 0, 8}, {10, 11, 0, 10}, {12, 16, 0, 5}, {12, 16, 6, 15}};
    // d must be 1..5 to index the table; make clamps difficulty before calling.
    const Band& band = kBands[d - 1];
    std::vector<Puzzle> out;
    for (int left = band.fromLeft + shift; left <= band.toLeft + shift; ++left)
        for (int right = band.fromRight; right <= std::min(band.toRight, left - 1); ++right) {
            Puzzle p;
            p.left = left;
            p.right = right;
            p.answer = left - right;
            p.expr = n(left) + " − " + n(right);
            // An empty light pan gets its own wording, because "adding as many as the other side"
            // is then the whole count.
            p.how = right == 0
                        ? "The empty side needs " + n(left) + " to match the other side."
                        : "One side has " + n(left) + " and the other has " + n(right) + ". " +
                              n(right) + " + " + n(p.answer) + " = " + n(left) + ", so adding " +
                              n(p.answer) + " more makes both sides the same.";
            // The four slips are the heavy count, the light count and one off either side of the
            // answer.
            p.misses = {{double(left), "that makes the light side heavier than the other."},
                        {double(right), "that adds as many as the light side already has."},
                        {double(p.answer + 1), "one too many."},
                        {double(p.answer - 1), "one too few."}};
            out.push_back(p);
        }
    return out;
}

class NumberPuzzles : public SectionGenerator {
public:
    // The key names the section and is also passed to every picking, range and seeded-randomness
    // helper in make.
    std::string key() const override { return "number_puzzles"; }
    int version() const override { return 7; }

    SectionInfo info(const PackContext& pack) const override {
        // Packs without a reader get balance-scale wording; packs with one get equation wording
        // that explains the shape convention.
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
        // Difficulty is clamped to 1..5 before choosing candidates, which keeps youngCandidates'
        // band index and the default cases in range.
        const int d = std::clamp(difficulty, 1, 5);
        std::vector<Puzzle> candidates;
        // The pack's family chooses the candidate set: balance scales, grades 3–5 equations or
        // grades 6–8 equations.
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
        // Candidates whose answer falls outside the range num::allowedFor gives for this section,
        // pack and difficulty are removed before picking.
        std::erase_if(candidates, [&](const Puzzle& p) { return !allowed.fits(p.answer); });
        // The identity string joins stem and pan counts. For scales the stem is empty, so the
        // counts alone tell puzzles apart.
        num::keepForGrade(candidates, pack, [](const Puzzle& p) {
            return p.stem + "|" + std::to_string(p.left) + "|" + std::to_string(p.right);
        });
        // p refers into candidates, which stays alive and unchanged for the rest of make.
        const Puzzle& p = kit::pickCandidate(candidates, pack, key(), d, seed);
        // Scales to balance: the things drawn and the heavy side follow the question, so a
        // pack's items of a difficulty are different scales.
        Rng rng = pack.reader ? kit::rngFor(seed, key())
                              : num::lookFor(key(), pack, n(p.left) + "|" + n(p.right),
                                             candidates.size(), seed);
        // Asks for one fewer wrong choice than the pack shows. Whole answers are given 1 as the
        // last argument and fractional ones 0.5.
        const std::vector<num::Miss> wrong =
            num::wrongChoices(p.answer, p.misses, pack.choices - 1, rng,
                              num::allowedFor(key(), pack, d), num::isWhole(p.answer) ? 1 : 0.5);
        Generated out;
        Item& item = out.item = kit::startItem(pack, key(), kit::numberBattery(pack), d,
                                               {"equations", "missing number"});
        Json values;
        std::string letter;
        // Reader packs show the equation stem and place text choices. The right choice carries the
        // formatted answer and its numeric value.
        if (pack.reader) {
            item.stem.text = p.stem;
            letter = kit::placeChoices(item, {n(p.answer), "", p.answer}, num::asChoices(wrong),
                                       rng, &values);
        } else {
            // One countable thing is used for both pans and all choices, and a coin flip chooses
            // which pan is drawn heavy. The sign passed to balanceScale follows that side.
            const std::string& thing = rng.pick(kit::countables());
            const bool heavyLeft = rng.chance(0.5);
            const std::vector<std::string> heavy(p.left, thing), light(p.right, thing);
            Picture scale =
                heavyLeft ? balanceScale(heavy, light, -1) : balanceScale(light, heavy, 1);
            // The file name comes from a stable hash of the drawing, so identical scales map to
            // the same picture name.
            scale.name = "fig/" + stableHash(scale.drawing.dump()) + "-stem.svg";
            item.assets.push_back(kit::keep(out.pictures, scale));
            item.stem.text = "Which group would you add to the lighter side to make both sides the "
                             "same?";
            // Choice counts come from the wrong values cast to int, so each choice is drawn as
            // that many things.
            std::vector<int> counts;
            for (const auto& m : wrong)
                counts.push_back(static_cast<int>(m.value));
            // countChoices returns one spec per count; the right choice is the first (only) one
            // for the answer count.
            const kit::ChoiceSpec right =
                kit::countChoices(thing, {static_cast<int>(p.answer)}, out.pictures).front();
            letter = kit::placeChoices(item, right, kit::countChoices(thing, counts, out.pictures),
                                       rng, &values);
        }
        // A non-empty whyNot text, built from the wrong choices, follows the worked explanation
        // after a space.
        const std::string trap = num::whyNot(wrong);
        item.explanation.text = kit::explain(p.how + (trap.empty() ? "" : " " + trap), letter);
        // The rule records the expression, each choice's value and the answer value. For scales
        // the puzzle field is "scale" with both pan counts, since there is no stem text.
        item.extra["rule"] = kit::numberRuleFor(
            item, p.expr, {},
            {{"values", values},
             {"puzzle", pack.reader ? p.stem : "scale " + n(p.left) + " and " + n(p.right)},
             {"answerValue", p.answer}});
        return out;
    }
};

} // namespace

// Returns a new generator each call; NumberPuzzles keeps no state between calls.
std::unique_ptr<SectionGenerator> makeNumberPuzzlesGenerator() {
    return std::make_unique<NumberPuzzles>();
}

} // namespace qv::gen
