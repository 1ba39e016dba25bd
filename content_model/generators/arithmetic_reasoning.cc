// Arithmetic reasoning: word problems that grow with the grade. Rule recorded in extra "rule"
// (see answer_rule.h):
//   {"kind":"number","expr":E,"values":[value of each choice],"answerValue":N,"story":S}
//   E is the working of the story; the right choice's value equals E. S names the kind of
//   story, for people reading the pack.
// Kindergarten to grade 2 hear a little story (a listen item) and choose the picture with the
// right number of things. Grades 3 to 5 read two-step stories: equal groups, sharing with a
// remainder, fractions of a group, coins and change, minutes on a clock. Grades 6 to 8 meet
// negative numbers, percents, ratios and rates, averages, working backwards, and at the top
// the classic traps: the average of two speeds, a percent of a percent, work done together.
// Every wrong choice is the answer of a slip a child makes (a step left out, the wrong
// operation, the step's own result), and the explanation says why the most tempting one fails.
#include "content_model/generators/arithmetic_reasoning.h"

#include "content_model/generators/difficulty_model.h"
#include "content_model/generators/grade_pick.h"
#include "content_model/generators/number_kit.h"
#include "content_model/generators/picture.h"
#include "content_model/generators/section_kit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <stdexcept>

namespace qv::gen {
namespace {

using num::Miss;

// Every number in stems, workings and explanations goes through num::text, so all of them are
// formatted the same way.
std::string T(double v) {
    return num::text(v);
}
// A number inside a working: negatives in brackets, "(−8) + 5".
std::string W(double v) {
    // Used where a negative is an operand of a working, as in "(−12) + 7 − 16" or "9 − (−4)", so
    // that a negative sign is not read as a subtraction.
    return v < 0 ? "(" + T(v) + ")" : T(v);
}

// A name and whether its pronouns are she or he. make fills {P}, {p} and {H} from the first person
// only.
struct Person {
    const char* name;
    bool she;
};
// Sixteen names. make samples two different indices, and when a story has {O} it draws a third
// until it differs from both.
const std::vector<Person> kPeople{{"Mia", true},  {"Leo", false},  {"Ava", true},  {"Sam", false},
                                  {"Zoe", true},  {"Omar", false}, {"Lily", true}, {"Max", false},
                                  {"Nina", true}, {"Ben", false},  {"Ruby", true}, {"Eli", false},
                                  {"Ivy", true},  {"Jack", false}, {"Rosa", true}, {"Theo", false}};

// object names the picture kit::countChoices draws for packs without reading. many fills {T} for
// those packs, and singularAfterOne maps many back to one, so "1 toy cars" becomes "1 toy car".
struct Thing {
    const char* object; // the library object young children count
    const char* one;
    const char* many;
};
const std::vector<Thing> kThings{
    {"apple", "apple", "apples"},       {"strawberry", "strawberry", "strawberries"},
    {"cookie", "cookie", "cookies"},    {"balloon", "balloon", "balloons"},
    {"cupcake", "cupcake", "cupcakes"}, {"carrot", "carrot", "carrots"},
    {"pear", "pear", "pears"},          {"lemon", "lemon", "lemons"},
    {"duck", "duck", "ducks"},          {"ladybug", "ladybug", "ladybugs"},
    {"car", "toy car", "toy cars"},     {"soccer_ball", "ball", "balls"}};

// The {T} words for reading packs, all plural. singularAfterOne drops the last letter of each for
// a count of one, so "1 crayons" becomes "1 crayon".
const std::vector<std::string> kReaderThings{"stickers", "marbles", "crayons", "shells",
                                             "cards",    "beads",   "stamps",  "pencils",
                                             "buttons",  "blocks",  "books",   "seashells"};

// How a story's choices are written: plain numbers, dollars and cents ("4.60"), or fractions
// ("5⁄12").
enum class Shown { plain, money, fraction };

// One story with its numbers. Text and explanation may name {N}, {M} and {O} (three people),
// {P} and {p} (the first one's he or she), {H} (his or her) and {T} (the things).
struct Problem {
    std::string story; // the kind of story: with the numbers, what makes it one question
    // With story, these make the key, and problemsFor checks each against allowed.limit. They need
    // not hold every number in the text; gives-one stores only a, because the 1 given away is
    // fixed.
    std::vector<double> numbers;
    // The stem with slots such as {N} and {T} still unfilled. make fills them and then fixes
    // singular forms.
    std::string text;
    std::string expr; // the working, as the number rule reads it
    // The right value as shown: dollars for money stories, a fraction of one for fraction stories.
    // make multiplies it by parts before picking choices.
    double answer = 0;
    // Explanation text. Like the misses' reasons, it may hold slots that make fills.
    std::string why;
    std::vector<Miss> misses; // the most tempting slip first
    // Chooses how shownText writes each choice. For fraction it also makes make count every choice
    // in parts.
    Shown shown = Shown::plain;
    // Fractions: the common denominator every choice is counted in, so that wrong choices are
    // whole numbers of those parts.
    int parts = 1;
    // Story plus each number, e.g. "rows|4|6", so the same story with the same numbers gives the
    // same key. problemsFor passes it to kit::homedHere, and make seeds the question's Rng with it
    // and the level, so one key always builds the same item for a level.
    std::string key() const {
        std::string k = story;
        for (double v : numbers)
            k += "|" + T(v);
        return k;
    }
};

// Replaces every occurrence of each slot key. The next search starts after the inserted value, so
// a value containing a key is not expanded again. Keys that slots lacks stay in the text, and
// slots are tried in the map's key order.
std::string fill(std::string text, const std::map<std::string, std::string>& slots) {
    for (const auto& [key, value] : slots)
        for (auto at = text.find(key); at != std::string::npos;
             at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    return text;
}

// One of anything is said in the singular: "1 pear", "1 dollar", never "1 pears".
std::string singularAfterOne(std::string text) {
    // Built once on the first call from three sources: kThings' many and one; the listed plurals
    // minus their last letter, with "children" mapped to "child"; and irregular pairs such as
    // "feet" and "foot".
    static const std::vector<std::pair<std::string, std::string>> kForms = [] {
        std::vector<std::pair<std::string, std::string>> forms;
        for (const auto& t : kThings)
            forms.push_back({t.many, t.one});
        std::vector<std::string> plurals(kReaderThings);
        for (const char* many :
             {"pages",   "years",     "coins",    "bags",    "friends", "packs",   "plates",
              "rows",    "weeks",     "days",     "dollars", "cents",   "hours",   "minutes",
              "degrees", "meters",    "miles",    "liters",  "dimes",   "nickels", "quarters",
              "chairs",  "students",  "children", "parts",   "fences",  "tables",  "vans",
              "seats",   "notebooks", "numbers",  "tests"})
            plurals.push_back(many);
        for (const auto& m : plurals)
            if (m == "children")
                forms.push_back({m, "child"});
            else
                forms.push_back({m, m.substr(0, m.size() - 1)});
        for (const auto& [many, one] :
             std::vector<std::pair<std::string, std::string>>{{"cups", "cup"},
                                                              {"quarts", "quart"},
                                                              {"inches", "inch"},
                                                              {"feet", "foot"},
                                                              {"boxes", "box"},
                                                              {"buses", "bus"},
                                                              {"muffins", "muffin"},
                                                              {"trays", "tray"},
                                                              {"people", "person"},
                                                              {"sandwiches", "sandwich"}})
            forms.push_back({many, one});
        return forms;
    }();
    for (const auto& [many, one] : kForms) {
        const std::string from = "1 " + many, to = "1 " + one;
        for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + 1)) {
            // The 1 must start a number: a digit or full stop before it blocks the change, so "11
            // pears" and "2.1 miles" keep their plurals.
            const bool startsWord =
                at == 0 ||
                (!std::isdigit(static_cast<unsigned char>(text[at - 1])) && text[at - 1] != '.');
            const std::size_t end = at + from.size();
            // The plural must reach the end of the text or be followed by a non-letter such as a
            // space, comma or full stop, so a form never cuts into a longer word.
            const bool endsWord =
                end == text.size() || !std::isalpha(static_cast<unsigned char>(text[end]));
            if (startsWord && endsWord)
                text.replace(at, from.size(), to);
        }
    }
    return text;
}

// "one third", "two fifths", "half" for j/k.
std::string fractionWords(int j, int k) {
    // j must lie between 1 and 7 and k between 2 and 8, the sizes of these tables. 1 of 2 alone
    // gives "half", without "one", so callers that take substr(4) of fractionWords(1, k) to drop
    // "one " need k of 3 or more.
    static const char* counts[] = {"", "one", "two", "three", "four", "five", "six", "seven"};
    static const char* parts[] = {"",      "",      "half",    "third", "fourth",
                                  "fifth", "sixth", "seventh", "eighth"};
    if (k == 2 && j == 1)
        return "half";
    return std::string(counts[j]) + " " + parts[k] + (j > 1 ? "s" : "");
}

// The digits of a and b taken apart, the smaller digit from the larger in every column: the
// slip of a child who does not regroup (52 − 17 = 45).
int noRegroup(int a, int b) {
    int out = 0, place = 1;
    // Works column by column while either number still has digits, so the lengths may differ: 105
    // and 7 give |5 − 7| = 2, then |0 − 0| = 0, then |1 − 0| = 1, so 102.
    while (a > 0 || b > 0) {
        out += std::abs(a % 10 - b % 10) * place;
        a /= 10, b /= 10, place *= 10;
    }
    return out;
}

bool twoPlaces(double v) {
    // Holds when v is a whole number of hundredths by num::isWhole's test. make keeps only misses
    // that pass it, and several stories filter their answers with it.
    return num::isWhole(v * 100);
}

// Dollars and cents as a price tag shows them: "8.10", "12".
std::string money(double v) {
    // Whole amounts print without cents; any other amount always gets two decimals, so 8.1 prints
    // as "8.10".
    if (num::isWhole(v))
        return T(v);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// A part of a whole with the fraction slash, in lowest terms: "5⁄12"; whole numbers plainly.
std::string fractionText(double v) {
    // Tries denominators from 1 upwards and stops at the first that makes v whole within 1e-6. The
    // smallest such denominator is the lowest-terms one, so 0.41666… stops at 12 and prints
    // "5⁄12". A value needing more than 240 falls back to plain text.
    for (int den = 1; den <= 240; ++den) {
        const double num = v * den;
        if (std::abs(num - std::round(num)) < 1e-6)
            return den == 1 ? T(std::round(num)) : T(std::round(num)) + "\u2044" + T(den);
    }
    return T(v);
}

// plain leaves the switch and uses the same num::text as every other number.
std::string shownText(double v, Shown shown) {
    switch (shown) {
    case Shown::money:
        return money(v);
    case Shown::fraction:
        return fractionText(v);
    case Shown::plain:
        break;
    }
    return T(v);
}

// "7:05": a time on a clock.
std::string clock(int hours, int minutes) {
    // Pads minutes below ten: clock(7, 5) gives "7:05" and clock(2, 40) gives "2:40".
    return T(hours) + ":" + (minutes < 10 ? "0" : "") + T(minutes);
}

// ---- kindergarten to grade 2: stories heard, groups counted.

std::vector<Problem> primaryProblems(const PackContext& pack, int d) {
    // kit::youngMost gives the largest count. Every loop below keeps its answer at or below m, but
    // a miss may lie outside that range or be zero or negative: a = 1 and b = 2 give a − b = −1.
    const int m = kit::youngMost(pack);
    std::vector<Problem> out;
    // Takes answer before expr and passes them on in Problem's field order; shown stays plain and
    // parts stays 1.
    auto push = [&](std::string story, std::vector<double> nums, std::string text, double answer,
                    std::string expr, std::string why, std::vector<Miss> misses) {
        out.push_back({std::move(story), std::move(nums), std::move(text), std::move(expr), answer,
                       std::move(why), std::move(misses)});
    };
    // make clamps d to 1 to 5, so default serves difficulty 5.
    switch (d) {
    case 1:
        // b is 1 or 2 here; difficulty 2 uses b of 3 or more in the same story, so the two
        // difficulties never ask the same sum.
        for (int a = 1; a < m; ++a)
            for (int b : {1, 2})
                if (a + b <= m)
                    push("gets-more", {double(a), double(b)},
                         "{N} has " + T(a) + " {T}. {P} gets " + T(b) +
                             " more. Which picture shows how many {T} {N} has now?",
                         a + b, T(a) + " + " + T(b),
                         "Getting " + T(b) + " more means adding: " + T(a) + " + " + T(b) + " = " +
                             T(a + b) + ".",
                         {{double(a), "that is how many {N} had before."},
                          {double(a + b + 1), "that counts one too many."},
                          {double(a - b), "that takes away instead of adding."}});
        for (int a = 2; a <= m; ++a)
            push("takes-away", {double(a), 1.0},
                 "There are " + T(a) +
                     " {T} on the table. {N} takes 1 away. Which picture shows "
                     "how many {T} are left?",
                 a - 1, T(a) + " − 1",
                 "Taking 1 away leaves one fewer: " + T(a) + " − 1 = " + T(a - 1) + ".",
                 {{double(a), "that is how many there were before {N} took one."},
                  {double(a + 1), "that adds one instead of taking it away."},
                  {double(a - 2), "that takes away two."}});
        // The key holds only a, because the 1 given away never changes.
        for (int a = 2; a <= m; ++a)
            push("gives-one", {double(a)},
                 "{N} has " + T(a) +
                     " {T}. {P} gives 1 away. Which picture shows how many {T} {N} "
                     "has now?",
                 a - 1, T(a) + " − 1",
                 "Giving 1 away leaves one fewer: " + T(a) + " − 1 = " + T(a - 1) + ".",
                 {{double(a), "that is how many {N} had before giving one away."},
                  {double(a + 1), "that adds one instead of taking it away."},
                  {double(a - 2), "that takes away two."}});
        break;
    case 2:
        // b < a keeps at least one thing on the table, and b starts at 2 so this never repeats
        // difficulty 1's take-one stories.
        for (int a = 3; a <= m; ++a)
            for (int b = 2; b < a; ++b)
                push("takes-away", {double(a), double(b)},
                     "There are " + T(a) + " {T} on the table. {N} takes " + T(b) +
                         " away. Which picture shows how many {T} are left?",
                     a - b, T(a) + " − " + T(b),
                     "Taking " + T(b) + " away from " + T(a) + " leaves " + T(a - b) + ".",
                     {{double(b), "that is how many {N} took, not how many are left."},
                      {double(a + b), "that adds instead of taking away."},
                      {double(a - b + 1), "that is one too many."}});
        for (int a = 2; a <= m; ++a)
            for (int b = 3; a + b <= m; ++b)
                push("gets-more", {double(a), double(b)},
                     "{N} has " + T(a) + " {T}. {P} gets " + T(b) +
                         " more. Which picture shows how many {T} {N} has now?",
                     a + b, T(a) + " + " + T(b),
                     "Getting " + T(b) + " more means adding: " + T(a) + " + " + T(b) + " = " +
                         T(a + b) + ".",
                     {{double(b), "that is only the new ones."},
                      {double(a + b - 1), "that is one too few."},
                      {double(std::abs(a - b)), "that takes away instead of adding."}});
        break;
    case 3:
        for (int a = 1; a < m; ++a)
            for (int b = 1; a + b <= m; ++b)
                push("together", {double(a), double(b)},
                     "{N} has " + T(a) + " {T}. {M} has " + T(b) +
                         " {T}. Which picture shows how many {T} they have together?",
                     a + b, T(a) + " + " + T(b),
                     "Together means putting both groups into one: " + T(a) + " + " + T(b) + " = " +
                         T(a + b) + ".",
                     {{double(std::max(a, b)), "that counts only the bigger group."},
                      {double(std::abs(a - b)), "that compares the groups instead of adding."},
                      {double(a + b + 1), "that is one too many."}});
        // a > b keeps the answer at least 1. The explanation pairs things off instead of naming
        // subtraction.
        for (int a = 3; a <= m; ++a)
            for (int b = 1; b < a; ++b)
                push("how-many-more", {double(a), double(b)},
                     "{N} has " + T(a) + " {T}. {M} has " + T(b) +
                         " {T}. Which picture shows how many more {T} {N} has than {M}?",
                     a - b, T(a) + " − " + T(b),
                     "Match each of {M}'s " + T(b) + " with one of {N}'s; " + T(a) + " − " + T(b) +
                         " = " + T(a - b) + " are left without a partner.",
                     {{double(a), "that is all of {N}'s, not how many more."},
                      {double(a + b), "that adds the groups instead of comparing them."},
                      {double(a - b + 1), "that is one too many."}});
        break;
    case 4:
        for (int a = 1; a < m; ++a)
            for (int b = 2; a + b <= m; ++b)
                push("more-than", {double(a), double(b)},
                     "{N} has " + T(a) + " {T}. {M} has " + T(b) +
                         " more than {N}. Which picture shows how many {T} {M} has?",
                     a + b, T(a) + " + " + T(b),
                     "More than {N} means {N}'s " + T(a) + " and " + T(b) + " more: " + T(a) +
                         " + " + T(b) + " = " + T(a + b) + ".",
                     {{double(b), "that is only the extra ones, not all of {M}'s."},
                      {double(a), "that is how many {N} has."},
                      {double(a - b), "that is fewer than {N}, not more."}});
        // a starts at 4 and b stays below a, so {M} always has at least one.
        for (int a = 4; a <= m; ++a)
            for (int b = 2; b < a; ++b)
                push("fewer-than", {double(a), double(b)},
                     "{N} has " + T(a) + " {T}. {M} has " + T(b) +
                         " fewer than {N}. Which picture shows how many {T} {M} has?",
                     a - b, T(a) + " − " + T(b),
                     "Fewer than {N} means taking " + T(b) + " from {N}'s " + T(a) + ": " + T(a) +
                         " − " + T(b) + " = " + T(a - b) + ".",
                     {{double(b), "that is how many fewer, not how many {M} has."},
                      {double(a + b), "that is more than {N}, not fewer."},
                      {double(a), "that is how many {N} has."}});
        break;
    // For plates-taken, c < a × b − 1 leaves at least two things, and the numbers are stored
    // plates first: {b, a, c}. With a = 2 and b = 3, kit::joinNumbers writes "2 + 2 + 2" before "=
    // 6".
    default:
        // Two steps each: equal plates and then some taken, give then get, and how many at
        // first after giving and getting.
        for (int a = 2; a <= 4; ++a)
            for (int b = 2; b <= 4; ++b)
                for (int c = 1; c <= 3; ++c)
                    if (a * b <= m && c < a * b - 1)
                        push("plates-taken", {double(b), double(a), double(c)},
                             "There are " + T(b) + " plates. Each plate has " + T(a) +
                                 " {T}. {N} takes " + T(c) +
                                 " away. Which picture shows how many {T} are left?",
                             a * b - c, T(b) + " × " + T(a) + " − " + T(c),
                             "Count " + T(a) + " for every plate, " + T(b) +
                                 " times: " + kit::joinNumbers(std::vector<int>(b, a), " + ") +
                                 " = " + T(a * b) + ". Then take " + T(c) + " away: " + T(a * b) +
                                 " − " + T(c) + " = " + T(a * b - c) + ".",
                             {{double(a * b), "that forgets the " + T(c) + " {N} took away."},
                              {double(a + b - c), "that adds the plates to the things on one "
                                                  "plate."},
                              {double(a * b - c - a), "that leaves out one plate."}});
        // c differs from b, so giving and getting never cancel and the answer a − b + c never
        // equals the starting a.
        for (int a = 3; a <= m; ++a)
            for (int b = 1; b < a; ++b)
                for (int c = 2; c <= 4; ++c)
                    if (a - b + c <= m && c != b)
                        push("gave-then-got", {double(a), double(b), double(c)},
                             "{N} had " + T(a) + " {T}. {P} gave " + T(b) + " away and then got " +
                                 T(c) + " more. Which picture shows how many {T} {N} has now?",
                             a - b + c, T(a) + " − " + T(b) + " + " + T(c),
                             "First take away: " + T(a) + " − " + T(b) + " = " + T(a - b) +
                                 ". Then add: " + T(a - b) + " + " + T(c) + " = " + T(a - b + c) +
                                 ".",
                             {{double(a - b), "that forgets the " + T(c) + " {N} got."},
                              {double(a + c), "that forgets the " + T(b) + " {N} gave away."},
                              {double(a - b + c + 1), "that is one too many."}});
        // Works backwards from a, the count now, stored last as in the story. a > c keeps the
        // count before getting at least 1, c ≠ b keeps the answer off a, and a + b ≤ m keeps the
        // answer a − c + b below m.
        for (int a = 1; a < m; ++a)
            for (int b = 2; b <= 5; ++b)
                for (int c = 1; c <= 3; ++c)
                    if (c != b && a + b - c >= 2 && a + b <= m && a > c)
                        push("at-first-after-both", {double(b), double(c), double(a)},
                             "{N} had some {T}. {P} gave " + T(b) + " away, then got " + T(c) +
                                 " more, and now has " + T(a) +
                                 ". Which picture shows how many {T} {N} had at first?",
                             a - c + b, T(a) + " − " + T(c) + " + " + T(b),
                             "Go back one step at a time. Before getting " + T(c) +
                                 " more, {N} had " + T(a) + " − " + T(c) + " = " + T(a - c) +
                                 ". Before giving " + T(b) + " away, {N} had " + T(a - c) + " + " +
                                 T(b) + " = " + T(a - c + b) + ".",
                             {{double(a), "that is how many {N} has now, not at first."},
                              {double(a + b + c), "that adds back the " + T(c) +
                                                      " {N} got instead of taking them away."},
                              {double(a - c),
                               "that forgets to give back the " + T(b) + " {N} gave away."}});
        break;
    }
    return out;
}

// ---- grade 3: stories read, one to three steps.

std::vector<Problem> gradeThreeProblems(int d) {
    // The top of how-many-more's a; halved plus ten, it also caps gave-left's a at 40.
    const int big = 60;
    std::vector<Problem> out;
    auto push = [&](std::string story, std::vector<double> nums, std::string text, double answer,
                    std::string expr, std::string why, std::vector<Miss> misses) {
        out.push_back({std::move(story), std::move(nums), std::move(text), std::move(expr), answer,
                       std::move(why), std::move(misses)});
    };
    switch (d) {
    case 1:
        // a runs 31, 34, … 58 and b runs 12, 17, … with a gap of at least 9. The digit-by-digit
        // slip is offered only when it differs from the answer: 34 − 17 gives |4 − 7| = 3 and |3 −
        // 1| = 2, so 23 instead of 17.
        for (int a = 31; a <= big; a += 3)
            for (int b = 12; b + 9 <= a; b += 5) {
                std::vector<Miss> misses{{double(a + b),
                                          "that adds the two amounts; how many more means the gap "
                                          "between them."}};
                if (noRegroup(a, b) != a - b)
                    misses.push_back({double(noRegroup(a, b)),
                                      "that takes the smaller digit from the larger in each place; "
                                      "" + T(a) +
                                          " has too few ones, so regroup a ten."});
                misses.push_back({double(b), "that is how many {M} has."});
                push("how-many-more", {double(a), double(b)},
                     "{N} has " + T(a) + " {T}. {M} has " + T(b) +
                         " {T}. How many more {T} does "
                         "{N} have than {M}?",
                     a - b, T(a) + " − " + T(b),
                     "How many more is the difference: " + T(a) + " − " + T(b) + " = " + T(a - b) +
                         ".",
                     misses);
            }
        // a rows of b chairs. 4 rows of 6 make 24, against the sum 10, one row short 18 and one
        // extra chair per row 28.
        for (int a = 4; a <= 8; ++a)
            for (int b = 6; b <= 12; ++b)
                push("rows", {double(a), double(b)},
                     "A hall has " + T(a) + " rows of chairs with " + T(b) +
                         " chairs in each row. How many chairs are in the hall?",
                     a * b, T(a) + " × " + T(b),
                     "Equal rows: " + T(a) + " rows of " + T(b) + " is " + T(a) + " × " + T(b) +
                         " = " + T(a * b) + ".",
                     {{double(a + b), "that adds the rows to the chairs in one row."},
                      {double(a * b - b), "that leaves out one row."},
                      {double(a * b + a), "that counts one chair too many in every row."}});
        // Numbers are stored {b, a}, given away first as in the story, and the answer a + b is the
        // count at first. The last miss has an empty reason, so it can appear as a choice but is
        // never named in the explanation.
        for (int a = 14; a <= big / 2 + 10; a += 3)
            for (int b = 9; b <= 40; b += 4)
                push("gave-left", {double(b), double(a)},
                     "{N} gave away " + T(b) + " {T} and has " + T(a) +
                         " left. How many {T} did {N} have at first?",
                     a + b, T(a) + " + " + T(b),
                     "Put back what was given away: " + T(a) + " + " + T(b) + " = " + T(a + b) +
                         ".",
                     {{double(std::abs(a - b)),
                       "that takes away again; to go back to the start, add what was given away."},
                      {double(a), "that is how many are left."},
                      {double(a + b + 10), ""}});
        break;
    case 2:
        for (int b = 4; b <= 9; ++b)
            for (int a = 2 * b + 1; a <= 7 * b; a += 2) {
                // Rounds up. 23 children in vans of 4 are 5 full vans with 3 over, so 6 vans, and
                // (23 − 3) ÷ 4 + 1 reaches the same 6 with exact division only.
                const int r = a % b, q = a / b;
                // With no remainder q vans would already be enough, so q + 1 would be wrong; those
                // numbers are skipped.
                if (r == 0)
                    continue;
                push("vans", {double(a), double(b)},
                     T(a) + " children are going on a trip. Each van holds " + T(b) +
                         " children. How many vans are needed so that every child has a seat?",
                     q + 1, "(" + T(a) + " − " + T(r) + ") ÷ " + T(b) + " + 1",
                     T(a) + " ÷ " + T(b) + " = " + T(q) + " remainder " + T(r) + ". " + T(q) +
                         " full vans leave " + T(r) +
                         " children, who need one more van: " + T(q + 1) + ".",
                     {{double(q), "that leaves the last " + T(r) + " children without a seat."},
                      {double(r), "that is the children left over, not the vans."},
                      {double(q + 2), "that is one van too many."}});
            }
        for (int b = 3; b <= 9; ++b)
            for (int a = 2 * b + 1; a <= 8 * b; a += 3) {
                const int r = a % b, q = a / b;
                // Skipped when nothing is left over, when the full-bag miss would equal the answer
                // (r == q), or when two misses would coincide (b − r == q).
                if (r == 0 || r == q || b - r == q)
                    continue;
                // 27 into bags of 4: 6 full bags hold 24 and 3 are left over. The misses are 6
                // full bags, 1 needed for another bag, and 4.
                push("left-over", {double(a), double(b)},
                     "{N} puts " + T(a) + " {T} into bags of " + T(b) +
                         ". {P} fills as many bags as {p} can. How many {T} are left over?",
                     r, T(a) + " − " + T(b) + " × " + T(q),
                     T(q) + " bags of " + T(b) + " hold " + T(q * b) + ", and " + T(a) + " − " +
                         T(q * b) + " = " + T(r) + " are left over.",
                     {{double(q), "that is the number of full bags, not the things left over."},
                      {double(b - r), "that is how many more would fill another bag."},
                      {double(r + 1), ""}});
            }
        // a starts at 3k and steps by k, so a ÷ k is exact. k = 2 gives fractionWords(1, 2) =
        // "half", so that stem reads "gives half of them".
        for (int k = 2; k <= 6; ++k)
            for (int a = 3 * k; a <= 36; a += k) {
                if (a % k != 0)
                    continue;
                std::vector<Miss> misses{
                    {double(a - a / k), "that is how many {N} keeps, not what {M} gets."}};
                // The wrong-split miss needs a divisible by k + 1 too; for example, 12 shared in
                // thirds could also be split into fourths, giving 3.
                if (a % (k + 1) == 0)
                    misses.push_back({double(a / (k + 1)), "that splits into " + T(k + 1) +
                                                               " equal parts, not " + T(k) + "."});
                misses.push_back({double(a / k + k), ""});
                push("fraction-given", {double(a), double(k)},
                     "{N} has " + T(a) + " {T}. {P} gives " + fractionWords(1, k) +
                         " of them to {M}. How many {T} does {M} get?",
                     a / k, T(a) + " ÷ " + T(k),
                     kit::capitalized(fractionWords(1, k)) + " of " + T(a) + " means " + T(a) +
                         " split into " + T(k) + " equal parts: " + T(a) + " ÷ " + T(k) + " = " +
                         T(a / k) + ".",
                     misses);
            }
        break;
    case 3: {
        // A coin's plural name and its worth in cents.
        struct Coin {
            const char* many;
            int cents;
        };
        const std::vector<std::pair<Coin, Coin>> pairs{{{"quarters", 25}, {"dimes", 10}},
                                                       {{"quarters", 25}, {"nickels", 5}},
                                                       {{"dimes", 10}, {"nickels", 5}},
                                                       {{"quarters", 25}, {"pennies", 1}}};
        for (const auto& [c1, c2] : pairs)
            for (int x = 2; x <= 7; ++x)
                for (int y = 2; y <= 8; ++y) {
                    const int v = x * c1.cents + y * c2.cents;
                    // When x equals y, the swapped-coin miss x × c2 + y × c1 equals the answer, so
                    // those numbers are skipped. For x ≠ y the two differ, because the coins of
                    // each pair are worth different amounts.
                    if (x == y)
                        continue;
                    // 3 quarters and 4 dimes are 75 + 40 = 115 cents; swapping the coins gives 3 ×
                    // 10 + 4 × 25 = 130.
                    push("coins", {double(x), double(c1.cents), double(y), double(c2.cents)},
                         "{N} has " + T(x) + " " + c1.many + " and " + T(y) + " " + c2.many +
                             ". How many cents does {N} have?",
                         v, T(x) + " × " + T(c1.cents) + " + " + T(y) + " × " + T(c2.cents),
                         T(x) + " " + c1.many + " are " + T(x) + " × " + T(c1.cents) + " = " +
                             T(x * c1.cents) + " cents and " + T(y) + " " + c2.many + " are " +
                             T(y * c2.cents) + " cents; together " + T(v) + " cents.",
                         {{double(x * c2.cents + y * c1.cents),
                           "that mixes up which coin is worth what."},
                          {double(x + y), "that counts the coins, not the cents they are worth."},
                          {double(v + 5), ""}});
                }
        for (int k = 2; k <= 6; ++k)
            for (int a = 15; a <= 95; a += 5)
                for (int dollars = 1; dollars <= 5; ++dollars) {
                    const int cost = k * a, change = 100 * dollars - cost;
                    // Keeps the change between 1 and 99 cents: 3 pencils at 45 cents paid with 2
                    // dollars cost 135 and give 65 back.
                    if (change <= 0 || change >= 100)
                        continue;
                    push("change", {double(k), double(a), double(dollars)},
                         "{N} buys " + T(k) + " pencils that cost " + T(a) +
                             " cents each. {P} "
                             "pays with " +
                             T(dollars) + " dollars. How many cents of change does {N} get?",
                         change, T(dollars) + " × 100 − " + T(k) + " × " + T(a),
                         "The pencils cost " + T(k) + " × " + T(a) + " = " + T(cost) + " cents. " +
                             T(dollars) + " dollars are " + T(100 * dollars) + " cents, and " +
                             T(100 * dollars) + " − " + T(cost) + " = " + T(change) + ".",
                         {{double(100 * dollars - a), "that pays for only one pencil."},
                          {double(cost), "that is what the pencils cost, not the change."},
                          {double(change + 10), ""}});
                }
        for (int h = 1; h <= 8; ++h)
            for (int m1 = 5; m1 <= 55; m1 += 10)
                for (int len = 35 + m1 % 20; len <= 90; len += 15) {
                    const int end = h * 60 + m1 + len;
                    const int h2 = end / 60, m2 = end % 60;
                    // h2 ≠ h makes the movie pass an hour mark, and the end hour stays at 11 or
                    // below.
                    if (h2 == h || h2 > 11)
                        continue;
                    // Reads the clock times as ordinary numbers: 2:45 to 3:40 gives 340 − 245 =
                    // 95, against the true 55.
                    const int slip = (h2 * 100 + m2) - (h * 100 + m1);
                    // The key stores both clock readings, {h, m1, h2, m2}, not the length.
                    push("movie", {double(h), double(m1), double(h2), double(m2)},
                         "A movie starts at " + clock(h, m1) + " and ends at " + clock(h2, m2) +
                             ". How many minutes long is the movie?",
                         len, "(" + T(h2) + " − " + T(h) + ") × 60 + " + T(m2) + " − " + T(m1),
                         "From " + clock(h, m1) + " to " + clock(h + 1, 0) + " is " + T(60 - m1) +
                             " minutes" +
                             (h2 > h + 1
                                  ? ", then " + T(60 * (h2 - h - 1)) + " minutes to " + clock(h2, 0)
                                  : "") +
                             ", and " + T(m2) + " more to " + clock(h2, m2) + ": " + T(len) +
                             " minutes.",
                         {{double(slip), "that subtracts the times like ordinary numbers, but an "
                                         "hour has 60 minutes, not 100."},
                          {double(60 * (h2 - h)), "that counts only the hours."},
                          {double(len + 10), ""}});
                }
        break;
    }
    case 4:
        // c steps by 7 from 5 and stays below a × b − 4, so at least five are left. The second
        // miss adds packs and pack size when a + b − c is positive; otherwise it uses a × b + c.
        for (int a = 4; a <= 9; ++a)
            for (int b = 3; b <= 8; ++b)
                for (int c = 5; c < a * b - 4; c += 7)
                    push("packs-give", {double(b), double(a), double(c)},
                         "{N} buys " + T(b) + " packs of {T}. Each pack has " + T(a) +
                             ". {P} gives away " + T(c) + ". How many {T} does {N} have left?",
                         a * b - c, "(" + T(b) + " × " + T(a) + ") − " + T(c),
                         "First the packs: " + T(b) + " × " + T(a) + " = " + T(a * b) +
                             ". Then take away " + T(c) + ": " + T(a * b - c) + ".",
                         {{double(a * b), "that forgets the " + T(c) + " given away."},
                          {double(a + b - c > 0 ? a + b - c : a * b + c),
                           a + b - c > 0 ? "that adds the packs and the size of a pack instead "
                                           "of multiplying."
                                         : "that adds the ones given away."},
                          {double(a * b + c), "that adds the ones given away."}});
        // b is {M}'s extra over a, so together is a + (a + b) = 2a + b.
        for (int a = 12; a <= 40; a += 3)
            for (int b = 5; b <= 25; b += 4)
                push("more-together", {double(a), double(b)},
                     "{N} has " + T(a) + " {T}. {M} has " + T(b) +
                         " more than {N}. How many {T} do they have together?",
                     2 * a + b, T(a) + " + " + T(a) + " + " + T(b),
                     "First {M}: " + T(a) + " + " + T(b) + " = " + T(a + b) +
                         ". Together: " + T(a) + " + " + T(a + b) + " = " + T(2 * a + b) + ".",
                     {{double(a + b), "that is how many {M} has, not both of them together."},
                      {double(2 * a), "that forgets {M}'s " + T(b) + " more."},
                      {double(2 * a + 2 * b), ""}});
        // j runs only over numerators coprime to k, so every fraction is in lowest terms. a is a
        // multiple of k from 2k to 40, so a ÷ k × j is exact: 20 with two fifths given gives 8
        // away and 12 left.
        for (int k : {3, 4, 5, 8})
            for (int j = 2; j < k; ++j) {
                if (std::gcd(j, k) != 1)
                    continue;
                for (int a = 2 * k; a <= 40; a += k) {
                    const int given = a / k * j;
                    std::vector<Miss> misses{{double(given),
                                              "that is how many were given away, not how many are "
                                              "left."}};
                    if (a - j != a - given)
                        misses.push_back({double(a - j), "that takes away " + T(j) + ", not " +
                                                             fractionWords(j, k) + " of them."});
                    // substr(4) drops "one ", so fractionWords(1, 3) becomes "third". k is never 2
                    // in this loop, where the word would be "half".
                    misses.push_back({double(a / k),
                                      "that is one " + std::string(fractionWords(1, k).substr(4)) +
                                          ", not what is left."});
                    // The working divides before multiplying, a ÷ k × j, matching given = a / k *
                    // j in whole numbers.
                    push("fraction-left", {double(a), double(j), double(k)},
                         "{N} had " + T(a) + " {T}. {P} gave " + fractionWords(j, k) +
                             " of them away. How many {T} does {N} have left?",
                         a - given, T(a) + " − " + T(a) + " ÷ " + T(k) + " × " + T(j),
                         "One " + fractionWords(1, k).substr(4) + " of " + T(a) + " is " +
                             T(a / k) + ", so " + fractionWords(j, k) + " is " + T(given) + ". " +
                             T(a) + " − " + T(given) + " = " + T(a - given) + " are left.",
                         misses);
                }
            }
        break;
    default:
        for (int b = 4; b <= 8; ++b)
            for (int a = 2 * b + 1; a <= 7 * b; a += 2) {
                const int r = a % b, q = a / b;
                // Skipped when no table is part-filled, when the empty seats equal the students at
                // the last table (b − r == r), or when they equal the table count (b − r == q +
                // 1). 19 students at tables of 4 fill 4 tables with 3 over: 5 tables, 20 seats, 1
                // empty.
                if (r == 0 || b - r == r || b - r == q + 1)
                    continue;
                push("empty-seats", {double(a), double(b)},
                     T(a) + " students come to a party. Each table seats " + T(b) +
                         ". They use as few tables as they can. How many seats are left empty?",
                     b - r,
                     "(" + T(a) + " − " + T(r) + ") ÷ " + T(b) + " × " + T(b) + " + " + T(b) +
                         " − " + T(a),
                     T(a) + " ÷ " + T(b) + " = " + T(q) + " remainder " + T(r) + ", so they need " +
                         T(q + 1) + " tables with " + T((q + 1) * b) + " seats, and " +
                         T((q + 1) * b) + " − " + T(a) + " = " + T(b - r) + " are empty.",
                     {{double(r), "that is the students at the last table, not the empty "
                                  "seats."},
                      {double(q + 1), "that is the number of tables."},
                      {double(b - r + b), ""}});
            }
        // Monday is a pages, Tuesday 2a and Wednesday 2a − b, so 5a − b in all. The Tuesday slip
        // counts a + a + (2a − b), written as 3a + (2a − b) − a.
        for (int a = 8; a <= 25; ++a)
            for (int b = 3; b <= 9; b += 2)
                push("three-days", {double(a), double(b)},
                     "{N} read " + T(a) +
                         " pages on Monday. On Tuesday {p} read twice as many "
                         "pages as on Monday. On Wednesday {p} read " +
                         T(b) +
                         " fewer pages than on Tuesday. How many pages did {N} read in the three "
                         "days?",
                     5 * a - b, T(a) + " + 2 × " + T(a) + " + 2 × " + T(a) + " − " + T(b),
                     "Tuesday: 2 × " + T(a) + " = " + T(2 * a) + ". Wednesday: " + T(2 * a) +
                         " − " + T(b) + " = " + T(2 * a - b) + ". In all: " + T(a) + " + " +
                         T(2 * a) + " + " + T(2 * a - b) + " = " + T(5 * a - b) + ".",
                     {{double(5 * a + b), "that adds the " + T(b) +
                                              " pages instead of taking "
                                              "them away."},
                      {double(3 * a + (2 * a - b) - a),
                       "that counts Tuesday as " + T(a) + " pages instead of twice as many."},
                      {double(2 * a - b), "that is only Wednesday's pages."}});
        for (int k : {2, 3, 4, 5})
            for (int a = 4 * k; a <= 40; a += k)
                for (int b = 3; b < a - a / k - 2; b += 4) {
                    const int left = a - a / k - b;
                    push("fraction-and-more", {double(a), double(k), double(b)},
                         "{N} had " + T(a) + " {T}. {P} gave " + fractionWords(1, k) +
                             " of them to {M} and " + T(b) +
                             " to a friend. How many {T} does {N} have left?",
                         left, T(a) + " − " + T(a) + " ÷ " + T(k) + " − " + T(b),
                         kit::capitalized(fractionWords(1, k)) + " of " + T(a) + " is " + T(a / k) +
                             ". " + T(a) + " − " + T(a / k) + " − " + T(b) + " = " + T(left) + ".",
                         {{double(a - a / k), "that forgets the " + T(b) + " given to the friend."},
                          {double(a / k + b), "that is how many were given away."},
                          {double(a - k - b), "that takes away " + T(k) + ", not " +
                                                  fractionWords(1, k) + " of them."}});
                }
        break;
    }
    return out;
}

// ---- grades 4 and 5: stories read, two to four steps, units, money and fractions.

std::vector<Problem> upperElementaryProblems(int d) {
    std::vector<Problem> out;
    // Adds shown and parts, with defaults, for the money and fraction stories.
    auto push = [&](std::string story, std::vector<double> nums, std::string text, double answer,
                    std::string expr, std::string why, std::vector<Miss> misses,
                    Shown shown = Shown::plain, int parts = 1) {
        out.push_back({std::move(story), std::move(nums), std::move(text), std::move(expr), answer,
                       std::move(why), std::move(misses), shown, parts});
    };
    switch (d) {
    case 1:
        // A 9 by 4 garden needs 26 feet of fence; the misses are the area 36, half the way round
        // 13 and one width short 22.
        for (int a = 9; a <= 25; ++a)
            for (int b = 4; b < a; b += 2)
                push("fence-around", {double(a), double(b)},
                     "A garden is a rectangle " + T(a) + " feet long and " + T(b) +
                         " feet wide. How many feet of fence are needed to go all the way around "
                         "it?",
                     2 * (a + b), "2 × (" + T(a) + " + " + T(b) + ")",
                     "All the way around is two lengths and two widths: " + T(a) + " + " + T(b) +
                         " + " + T(a) + " + " + T(b) + " = " + T(2 * (a + b)) + " feet.",
                     {{double(a * b), "that is the area, the ground inside the fence, not the "
                                      "distance around it."},
                      {double(a + b), "that is one length and one width, only half the way "
                                      "around."},
                      {double(2 * a + b), "that leaves out one of the widths."}});
        // Cuts that are a whole number of feet are skipped. The feet-from-inches slip is offered
        // only when c > a, where it stays positive.
        for (int a = 2; a <= 9; ++a)
            for (int c = 7; c < 12 * a - 4; c += 5) {
                if (c % 12 == 0)
                    continue;
                std::vector<Miss> misses;
                if (c > a)
                    misses.push_back({double(c - a), "that takes the feet from the inches without "
                                                     "first turning the feet into inches."});
                misses.push_back({double(12 * a), "that is the whole ribbon in inches, before "
                                                  "the cut."});
                misses.push_back({double(12 * a + c), "that adds the inches cut off instead of "
                                                      "taking them away."});
                misses.push_back({double(10 * a - c), "that counts 10 inches in a foot; a foot "
                                                      "is 12 inches."});
                // 3 feet less 7 inches is 36 − 7 = 29 inches; the misses are 4, 36, 43 and 23.
                push("ribbon-inches", {double(a), double(c)},
                     "A ribbon is " + T(a) + " feet long. {N} cuts off " + T(c) +
                         " inches of it. How many inches of ribbon are left?",
                     12 * a - c, T(a) + " × 12 − " + T(c),
                     "A foot is 12 inches, so the ribbon is " + T(a) + " × 12 = " + T(12 * a) +
                         " inches. After the cut: " + T(12 * a) + " − " + T(c) + " = " +
                         T(12 * a - c) + " inches.",
                     misses);
            }
        // c runs from q + 1, so the quarts-from-cups slip c − q is at least 1, and c stays below
        // 4q, so some milk is always left.
        for (int q = 2; q <= 12; ++q)
            for (int c = q + 1; c < 4 * q; c += 2)
                push("quarts-cups", {double(q), double(c)},
                     "{N} has " + T(q) + " quarts of milk. There are 4 cups in a quart. {P} uses " +
                         T(c) + " cups of the milk in a recipe. How many cups of milk are left?",
                     4 * q - c, T(q) + " × 4 − " + T(c),
                     T(q) + " quarts are " + T(q) + " × 4 = " + T(4 * q) + " cups, and " +
                         T(4 * q) + " − " + T(c) + " = " + T(4 * q - c) + " cups are left.",
                     {{double(c - q), "that takes the quarts from the cups without first "
                                      "turning the quarts into cups."},
                      {double(4 * q), "that is all the milk in cups, before the recipe."},
                      {double(4 * q + c), "that adds the cups used instead of taking them "
                                          "away."}});
        break;
    case 2: {
        // Every spread sums to zero, so the four scores average exactly m. m = 80 with {−6, 2, 8,
        // −4} gives 74, 82, 88 and 76: total 320, and 320 ÷ 4 = 80.
        const std::vector<std::vector<int>> spreads{
            {-6, 2, 8, -4}, {-10, 5, 3, 2}, {-3, -5, 9, -1}, {4, -8, -2, 6},
            {-12, 7, 1, 4}, {9, -7, 0, -2}, {-1, 11, -6, -4}};
        for (int m = 70; m <= 92; ++m)
            for (const auto& spread : spreads) {
                std::vector<int> s;
                int sum = 0;
                for (int o : spread)
                    s.push_back(m + o), sum += m + o;
                const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
                // sum ÷ 3 is often not a whole number of hundredths (320 ÷ 3 = 106.66…), and make
                // drops such misses, so this one appears only when it divides evenly enough.
                std::vector<Miss> misses{
                    {double(sum), "that is the total of the scores; the average shares the total "
                                  "equally over the 4 tests."},
                    {sum / 3.0, "that divides by 3, but there are 4 tests."},
                    {double(*hi), "that is the best score, not the average."}};
                // The midpoint miss needs an even lo + hi, so that it is whole, and must differ
                // from m, the answer.
                if ((*lo + *hi) % 2 == 0 && (*lo + *hi) / 2 != m)
                    misses.push_back({(*lo + *hi) / 2.0, "that is halfway between the lowest and "
                                                         "the highest score only."});
                // The key stores the four scores; m is not stored, but it follows from them.
                push("average", {double(s[0]), double(s[1]), double(s[2]), double(s[3])},
                     "{N}'s scores on four tests were " + T(s[0]) + ", " + T(s[1]) + ", " +
                         T(s[2]) + " and " + T(s[3]) + ". What was {H} average score?",
                     m,
                     "(" + T(s[0]) + " + " + T(s[1]) + " + " + T(s[2]) + " + " + T(s[3]) + ") ÷ 4",
                     "Add the scores: " + T(s[0]) + " + " + T(s[1]) + " + " + T(s[2]) + " + " +
                         T(s[3]) + " = " + T(sum) +
                         ". Share the total over the 4 tests: " + T(sum) + " ÷ 4 = " + T(m) + ".",
                     misses);
            }
        // Indexed by the multiplier, 2 to 5; slots 0 and 1 are never read.
        static const char* times[] = {"", "", "twice", "three times", "four times", "five times"};
        for (int k = 2; k <= 5; ++k)
            for (int a = 6; a <= 40; a += 2)
                for (int f = 3; f < k * a - 3; f += 4 + k) {
                    std::vector<Miss> misses{{double(k * a), "that is how many {M} has; {O} has " +
                                                                 T(f) + " fewer than that."},
                                             {double(k * a + f), "that adds the " + T(f) +
                                                                     " instead of taking them "
                                                                     "away."}};
                    // The "k more than" slip a + k − f is offered only while it is positive.
                    if (a + k > f)
                        misses.push_back({double(a + k - f), "that reads " + std::string(times[k]) +
                                                                 " as many as " + T(k) +
                                                                 " more than."});
                    // When a − f is not positive, the miss becomes k × a − f + 10 with an empty
                    // reason, so it is never named.
                    misses.push_back(
                        {double(a - f > 0 ? a - f : k * a - f + 10),
                         a - f > 0 ? "that takes the " + T(f) + " from {N}'s, not {M}'s." : ""});
                    // 6 things, twice as many and 3 fewer give 12 and then 9. The misses are 12,
                    // 15, 5 and 3.
                    push("times-fewer", {double(a), double(k), double(f)},
                         "{N} has " + T(a) + " {T}. {M} has " + times[k] +
                             " as many {T} as {N}. {O} has " + T(f) +
                             " fewer {T} than {M}. How many {T} does {O} have?",
                         k * a - f, T(k) + " × " + T(a) + " − " + T(f),
                         "{M} has " + T(k) + " × " + T(a) + " = " + T(k * a) + ". {O} has " + T(f) +
                             " fewer: " + T(k * a) + " − " + T(f) + " = " + T(k * a - f) + ".",
                         misses);
                }
        for (int m : {15, 20, 25, 30, 40, 45, 50})
            for (int days = 3; days <= 14; ++days) {
                const int total = m * days;
                // Only totals of whole hours are used: 45 minutes on each of 4 days is 180
                // minutes, or 3 hours.
                if (total % 60 != 0)
                    continue;
                push("practice-hours", {double(m), double(days)},
                     "{N} practices the piano for " + T(m) +
                         " minutes every day. How many hours "
                         "does {p} practice in " +
                         T(days) + " days?",
                     total / 60, T(m) + " × " + T(days) + " ÷ 60",
                     "In " + T(days) + " days: " + T(m) + " × " + T(days) + " = " + T(total) +
                         " minutes. An hour is 60 minutes: " + T(total) +
                         " ÷ 60 = " + T(total / 60) + " hours.",
                     {{double(total), "that is the time in minutes; it still has to be turned "
                                      "into hours."},
                      {total / 100.0, "that counts 100 minutes in an hour; an hour is 60."},
                      {double(m * days / 60 + days), ""},
                      {double(days), "that is the number of days."}});
            }
        break;
    }
    case 3:
        for (int n = 2; n <= 4; ++n)
            for (double price : {1.25, 1.75, 2.4, 2.65, 3.15, 3.5, 4.25})
                for (double juice : {0.85, 1.1, 1.45, 1.6, 2.05})
                    for (int bill : {10, 20}) {
                        // Skipped unless the bill covers the cost and the cost is at least bill ÷
                        // 2.5, so the change is at most 60% of the bill.
                        const double cost = num::tidy(n * price + juice);
                        if (cost >= bill || cost * 2.5 < bill)
                            continue;
                        const double v = num::tidy(bill - cost);
                        // Shown::money makes every choice print as a price tag through money(), so
                        // a value of 4.6 shows as "4.60".
                        push("money-change", {double(n), price, juice, double(bill)},
                             "{N} buys " + T(n) + " sandwiches at " + money(price) +
                                 " dollars each and a juice for " + money(juice) +
                                 " dollars. {P} pays with a " + T(bill) +
                                 " dollar bill. How many dollars of change does {N} get?",
                             v, T(bill) + " − (" + T(n) + " × " + T(price) + " + " + T(juice) + ")",
                             "The sandwiches cost " + T(n) + " × " + money(price) + " = " +
                                 money(num::tidy(n * price)) + " dollars, and with the juice " +
                                 money(cost) + " dollars. The change is " + T(bill) + " − " +
                                 money(cost) + " = " + money(v) + " dollars.",
                             {{num::tidy(bill - n * price), "that forgets to pay for the juice."},
                              {cost, "that is what everything costs, not the change."},
                              {num::tidy(bill - price - juice),
                               "that pays for one sandwich, not " + T(n) + "."},
                              {num::tidy(bill - n * price + juice),
                               "that adds the juice instead of paying for it."}},
                             Shown::money);
                    }
        for (int students = 40; students <= 180; students += 7)
            for (int adults = 4; adults <= 19; adults += 5)
                for (int cap : {24, 30, 36, 40, 44, 48}) {
                    // q ≥ 1 and r > 0 guarantee at least one full bus and a last bus that is not
                    // full, which the "+ 1" in the working relies on.
                    const int total = students + adults, q = total / cap, r = total % cap;
                    if (r == 0 || q < 1)
                        continue;
                    std::vector<Miss> misses{{double(q), "that rounds down, but the last " + T(r) +
                                                             " people need a bus too."}};
                    // (students + cap − 1) ÷ cap rounds up. 61 students and 9 adults in buses of
                    // 30 make 70 people and 3 buses, and the students alone also need 3, so this
                    // miss is left out there.
                    if ((students + cap - 1) / cap != q + 1)
                        misses.push_back(
                            {double((students + cap - 1) / cap), "that forgets the adults."});
                    misses.push_back({double(r), "that is how many ride on the last bus, not how "
                                                 "many buses."});
                    misses.push_back({double(q + 2), "that is one bus too many."});
                    push("buses", {double(students), double(adults), double(cap)},
                         T(students) + " students and " + T(adults) +
                             " adults are going on a trip. Each bus holds " + T(cap) +
                             " people. How many buses are needed?",
                         q + 1,
                         "(" + T(students) + " + " + T(adults) + " − " + T(r) + ") ÷ " + T(cap) +
                             " + 1",
                         "There are " + T(students) + " + " + T(adults) + " = " + T(total) +
                             " people. " + T(total) + " ÷ " + T(cap) + " = " + T(q) +
                             " remainder " + T(r) + ": " + T(q) +
                             " full buses and one more for the last " + T(r) + ", so " + T(q + 1) +
                             " buses.",
                         misses);
                }
        for (int h1 = 1; h1 <= 4; ++h1)
            for (int m1 = 35; m1 <= 55; m1 += 10)
                for (int m2 = 5; m2 < m1 - 10; m2 += 15)
                    for (int m3 = 40; m3 <= 55; m3 += 5)
                        for (int m4 = 10; m4 <= 30; m4 += 20) {
                            // Both sessions cross an hour mark. Read as plain numbers, each
                            // crossing shows 100 − m + m′ instead of 60 − m + m′, so the slip is
                            // always the true total plus 80: 1:45 to 2:20 is 35 minutes, but 220 −
                            // 145 = 75.
                            const int h2 = h1 + 2;
                            const int l1 = 60 - m1 + m2, l2 = 60 - m3 + m4;
                            const int slip = ((h1 + 1) * 100 + m2 - h1 * 100 - m1) +
                                             ((h2 + 1) * 100 + m4 - h2 * 100 - m3);
                            push("practice-times",
                                 {double(h1), double(m1), double(m2), double(m3), double(m4)},
                                 "{N} practiced the piano from " + clock(h1, m1) + " to " +
                                     clock(h1 + 1, m2) + " and again from " + clock(h2, m3) +
                                     " to " + clock(h2 + 1, m4) +
                                     ". How many minutes did {N} practice in all?",
                                 l1 + l2,
                                 "(60 − " + T(m1) + " + " + T(m2) + ") + (60 − " + T(m3) + " + " +
                                     T(m4) + ")",
                                 "From " + clock(h1, m1) + " to " + clock(h1 + 1, m2) + " is " +
                                     T(60 - m1) + " + " + T(m2) + " = " + T(l1) +
                                     " minutes, and from " + clock(h2, m3) + " to " +
                                     clock(h2 + 1, m4) + " is " + T(60 - m3) + " + " + T(m4) +
                                     " = " + T(l2) + " minutes: " + T(l1 + l2) + " minutes in all.",
                                 {{double(slip), "that subtracts the times like ordinary "
                                                 "numbers, but an hour has 60 minutes, not "
                                                 "100."},
                                  {double(l1), "that is the first practice only."},
                                  {double(l2), "that is the second practice only."},
                                  {double(l1 + l2 + 60), "that counts an hour too many."}});
                        }
        for (int a = 10; a <= 20; a += 2)
            for (int b = 8; b <= a; b += 3)
                for (int c = 4; c <= 8; ++c)
                    for (int e = 3; e < c; e += 2) {
                        if (c >= a || e >= b)
                            continue;
                        // A 10 by 8 floor with a 4 by 3 rug leaves 80 − 12 = 68 square feet
                        // uncovered.
                        const int v = a * b - c * e;
                        push("rug-floor", {double(a), double(b), double(c), double(e)},
                             "A floor is a rectangle " + T(a) + " feet long and " + T(b) +
                                 " feet wide. A rug " + T(c) + " feet long and " + T(e) +
                                 " feet wide lies on it. How many square feet of the floor does "
                                 "the rug not cover?",
                             v, T(a) + " × " + T(b) + " − " + T(c) + " × " + T(e),
                             "The floor is " + T(a) + " × " + T(b) + " = " + T(a * b) +
                                 " square feet and the rug " + T(c) + " × " + T(e) + " = " +
                                 T(c * e) + ". Not covered: " + T(a * b) + " − " + T(c * e) +
                                 " = " + T(v) + " square feet.",
                             {{double(a * b), "that is the whole floor; the rug covers part of "
                                              "it."},
                              {double(2 * (a + b) - 2 * (c + e)),
                               "that uses the distances around, not the areas."},
                              {double(a * b + c * e), "that adds the rug instead of taking it "
                                                      "away."},
                              {double((a - c) * (b - e)), "that takes the rug's sides from the "
                                                          "floor's sides, but areas do not work "
                                                          "that way."}});
                    }
        break;
    case 4: {
        // The fraction j/k, with j at most 5 and k at most 8 in this list, within fractionWords'
        // tables.
        struct Part {
            int j, k;
        };
        const std::vector<Part> fractions{{1, 2}, {1, 3}, {2, 3}, {1, 4}, {3, 4}, {1, 5},
                                          {2, 5}, {3, 5}, {1, 6}, {5, 6}, {1, 8}, {3, 8}};
        for (const Part& x : fractions)
            for (const Part& y : fractions) {
                // given away: x.j/x.k + y.j/y.k, over a common denominator
                const int L = std::lcm(x.k, y.k);
                // Both fractions are written over L: 1/2 and 1/3 with L = 6 give 3 + 2 = 5 parts
                // away.
                const int away = x.j * (L / x.k) + y.j * (L / y.k);
                // Skipped when nothing would be left, when the two share a denominator, or when L
                // is over 24.
                if (away >= L || x.k == y.k || L > 24)
                    continue;
                const int slipDen = x.k + y.k, slipNum = x.j + y.j;
                // The count every choice is made in; it must hold both the true remainder and the
                // add-tops-and-bottoms slip as whole parts. For 1/2 and 1/3, L = 6 and the slip 1
                // − 2/5 has denominator 5, so parts = 30 and the answer 1/6 is 5 of 30.
                const int parts = std::lcm(L, slipDen);
                // "7⁄12": a number of the equal parts, not in lowest terms.
                const auto over = [L](int n) { return T(n) + "\u2044" + T(L); };
                // Kept as a fraction of one. make multiplies it by parts before choosing and
                // divides the choices back afterwards.
                const double left = double(L - away) / L;
                push("fraction-left-two", {double(x.j), double(x.k), double(y.j), double(y.k)},
                     "{N} had a bag of {T}. {P} gave " + fractionWords(x.j, x.k) +
                         " of them to {M} and " + fractionWords(y.j, y.k) +
                         " of them to a friend. What fraction of the {T} does {N} have left?",
                     left, "1 − " + T(x.j) + " ÷ " + T(x.k) + " − " + T(y.j) + " ÷ " + T(y.k),
                     "Make equal parts: " + fractionWords(x.j, x.k) + " is " +
                         over(x.j * (L / x.k)) + " and " + fractionWords(y.j, y.k) + " is " +
                         over(y.j * (L / y.k)) + ". Given away: " + over(away) + ", so " + over(L) +
                         " − " + over(away) + " = " + over(L - away) +
                         (std::gcd(L - away, L) > 1 ? " = " + fractionText(left) : "") +
                         " of the " + "{T} are left.",
                     {{double(away) / L, "that is the part given away, not the part left."},
                      {1 - double(slipNum) / slipDen,
                       "that adds the tops and the bottoms of the fractions; make equal parts "
                       "first."},
                      {1 - double(x.j) / x.k, "that forgets what went to the friend."},
                      {1 - double(y.j) / y.k, "that forgets what went to {M}."}},
                     Shown::fraction, parts);
            }
        static const char* times[] = {"", "", "twice", "three times", "four times", "five times"};
        // The last miss reads "twice as many" as "two more": a + (a + k) + (a + k − f) = 3a + 2k −
        // f.
        for (int k = 2; k <= 4; ++k)
            for (int a = 8; a <= 40; a += 3)
                for (int f = 5; f < k * a - 3; f += 6) {
                    const int m = k * a, o = m - f, all = a + m + o;
                    // 8 things, twice as many and 5 fewer give 16 and 11, so 35 together.
                    push("chain-together", {double(a), double(k), double(f)},
                         "{N} has " + T(a) + " {T}. {M} has " + times[k] +
                             " as many {T} as {N}. {O} has " + T(f) +
                             " fewer {T} than {M}. How many {T} do the three of them have "
                             "together?",
                         all,
                         T(a) + " + " + T(k) + " × " + T(a) + " + " + T(k) + " × " + T(a) + " − " +
                             T(f),
                         "{M} has " + T(k) + " × " + T(a) + " = " + T(m) + ". {O} has " + T(m) +
                             " − " + T(f) + " = " + T(o) + ". Together: " + T(a) + " + " + T(m) +
                             " + " + T(o) + " = " + T(all) + ".",
                         {{double(o), "that is how many {O} has; the question asks for all three "
                                      "together."},
                          {double(a + m), "that leaves out {O}."},
                          {double(a + m + m + f), "that adds the " + T(f) +
                                                      " instead of taking "
                                                      "them away."},
                          {double(3 * a + 2 * k - f), "that reads " + std::string(times[k]) +
                                                          " as many as " + T(k) + " more than."}});
                }
        for (const Part& x : fractions)
            for (const Part& y : fractions) {
                const int L = std::lcm(x.k, y.k);
                // On top of fraction-left-two's tests, L stays at 20 or below and at least one of
                // the two fractions has numerator 1.
                if (x.j * (L / x.k) + y.j * (L / y.k) >= L || x.k == y.k || L > 20 ||
                    (x.j > 1 && y.j > 1))
                    continue;
                // money steps by 2L, so money ÷ x.k × x.j and money ÷ y.k × y.j are exact.
                for (int money = 2 * L; money <= 200; money += 2 * L) {
                    const int book = money / x.k * x.j, game = money / y.k * y.j;
                    const int v = money - book - game;
                    // Takes the game's fraction of what the book left. It may not be whole
                    // dollars; make keeps it only if it is a whole number of hundredths.
                    const double chained = double(money - book) * (y.k - y.j) / y.k;
                    // 12 dollars with half on a book and a third on a game spend 6 and 4, leaving
                    // 2. The chained slip takes a third of the 6 left and leaves 4.
                    push("spent-two-fractions",
                         {double(money), double(x.j), double(x.k), double(y.j), double(y.k)},
                         "{N} had " + T(money) + " dollars. {P} spent " + fractionWords(x.j, x.k) +
                             " of it on a book and " + fractionWords(y.j, y.k) +
                             " of it on a game. How many dollars does {N} have left?",
                         v,
                         T(money) + " − " + T(money) + " ÷ " + T(x.k) + " × " + T(x.j) + " − " +
                             T(money) + " ÷ " + T(y.k) + " × " + T(y.j),
                         kit::capitalized(fractionWords(x.j, x.k)) + " of " + T(money) + " is " +
                             T(book) + " and " + fractionWords(y.j, y.k) + " of " + T(money) +
                             " is " + T(game) + ". " + T(money) + " − " + T(book) + " − " +
                             T(game) + " = " + T(v) + " dollars are left.",
                         {{double(book + game), "that is the money spent, not the money left."},
                          {chained, "that takes the second part of what was left after the "
                                    "book, but both parts are of all " +
                                        T(money) + " dollars."},
                          {double(money - book), "that forgets the game."},
                          {double(money - game), "that forgets the book."}});
                }
            }
        break;
    }
    default:
        for (int a = 8; a <= 30; ++a)
            for (int w = 3; w < a; w += 2) {
                // The stem gives the perimeter 2(a + w); the width is half of it minus the length.
                const int fence = 2 * (a + w);
                // Both tempting slips stay within the numbers the level shows.
                if (a * (a + w) > 600)
                    continue;
                // A garden 8 feet long with 22 feet of fence is 3 wide, with area 24. The misses
                // are 48, 88, 3, 11 and 176.
                push("perimeter-area", {double(a), double(fence)},
                     "A garden is a rectangle " + T(a) +
                         " feet long. The fence all the way "
                         "around it is " +
                         T(fence) + " feet long. What is the area of the garden, in square feet?",
                     a * w, T(a) + " × (" + T(fence) + " ÷ 2 − " + T(a) + ")",
                     "Half the fence is one length and one width: " + T(fence) +
                         " ÷ 2 = " + T(fence / 2) + ", so the width is " + T(fence / 2) + " − " +
                         T(a) + " = " + T(w) + " feet. The area is " + T(a) + " × " + T(w) + " = " +
                         T(a * w) + " square feet.",
                     {{double(a * (fence - 2 * a)),
                       "that takes both lengths from the fence but keeps both widths as one side; "
                       "halve what is left to get the width."},
                      {double(a * fence / 2), "that forgets to take the length from half the "
                                              "fence."},
                      {double(w), "that is the width, one step before the area."},
                      {double(a + w), "that adds the length and the width instead of finding "
                                      "the width and multiplying."},
                      {double(a * fence), "that multiplies the length by the whole fence."}});
            }
        for (int rest = 8; rest <= 60; rest += 4)
            for (int spent = 3; spent <= 15; spent += 3)
                for (int earned = 2; earned <= 12; earned += 5) {
                    // rest is what the book left; half went to {M} and earned came in, so now =
                    // rest ÷ 2 + earned, and rest steps by 4 from 8, so the half is exact. With
                    // spent 6, earned 7 and now 15: (15 − 7) × 2 + 6 = 22.
                    const int first = rest + spent, now = rest / 2 + earned;
                    std::vector<Miss> misses{
                        {double(2 * now - earned + spent),
                         "that doubles before taking away the " + T(earned) +
                             " dollars earned; undo the last step first."},
                        {double(rest), "that forgets to give back the " + T(spent) +
                                           " dollars spent on the book."},
                        {double(rest - spent), "that takes the book money away again instead of "
                                               "giving it back."}};
                    if ((now - earned) % 2 == 0)
                        misses.push_back({double((now - earned) / 2 + spent),
                                          "that halves instead of doubling."});
                    push("backwards-three", {double(spent), double(earned), double(now)},
                         "{N} had some money. {P} spent " + T(spent) +
                             " dollars on a book, then gave half of what was left to {M}, and "
                             "then earned " +
                             T(earned) + " dollars. Now {p} has " + T(now) +
                             " dollars. How many dollars did {N} have at first?",
                         first, "(" + T(now) + " − " + T(earned) + ") × 2 + " + T(spent),
                         "Go back from the end. Before earning " + T(earned) +
                             " dollars: " + T(now) + " − " + T(earned) + " = " + T(now - earned) +
                             ". Before giving half away: " + T(now - earned) + " × 2 = " + T(rest) +
                             ". Before the book: " + T(rest) + " + " + T(spent) + " = " + T(first) +
                             " dollars.",
                         misses);
                }
        for (int trays = 2; trays <= 6; ++trays)
            for (int per : {6, 8, 9, 10, 12})
                for (int box : {4, 5, 6, 8})
                    for (double price : {3.0, 4.0, 5.0, 2.5, 4.5}) {
                        // Skipped when the boxes fill exactly, when a tray holds exactly one box,
                        // or when fewer than three boxes fill.
                        const int made = trays * per, full = made / box;
                        if (made % box == 0 || per == box || full < 3)
                            continue;
                        // 3 trays of 9 into boxes of 4 are 27 muffins, 6 full boxes and 3 over; at
                        // 2.50 a box that is 15.
                        const double v = full * price;
                        push("boxes-sold", {double(trays), double(per), double(box), price},
                             "{N} bakes " + T(trays) + " trays of " + T(per) +
                                 " muffins. {P} packs them in boxes of " + T(box) +
                                 " and sells only the full boxes, at " + money(price) +
                                 " dollars a box. How many dollars does {N} get?",
                             v,
                             "(" + T(made) + " − " + T(made % box) + ") ÷ " + T(box) + " × " +
                                 T(price),
                             T(trays) + " × " + T(per) + " = " + T(made) + " muffins. " + T(made) +
                                 " ÷ " + T(box) + " = " + T(full) + " remainder " + T(made % box) +
                                 ", so " + T(full) + " boxes are full, and " + T(full) + " × " +
                                 money(price) + " = " + money(v) + " dollars.",
                             {{(full + 1) * price, "that counts the box that is not full; only "
                                                   "full boxes are sold."},
                              {double(full), "that is the number of full boxes, not the "
                                             "dollars."},
                              {num::tidy(made * price / box), ""},
                              {(full - 1) * price, "that is one box too few."}},
                             Shown::money);
                    }
        break;
    }
    return out;
}

// ---- grades 6 to 8: negatives, percents, ratios, rates, averages, working backwards.

std::vector<Problem> middleProblems(const PackContext& pack, int d) {
    // Rises from 0 at grade 6 to 1 at grade 7.5 and above, widening some ranges below. At grade 7
    // it is about 0.67, so the range story lets b reach 26.
    const double f = std::clamp((kit::gradeOf(pack) - 6) / 1.5, 0.0, 1.0);
    std::vector<Problem> out;
    auto push = [&](std::string story, std::vector<double> nums, std::string text, double answer,
                    std::string expr, std::string why, std::vector<Miss> misses) {
        out.push_back({std::move(story), std::move(nums), std::move(text), std::move(expr), answer,
                       std::move(why), std::move(misses)});
    };
    switch (d) {
    case 1:
        for (int a = -12; a <= -2; a += 2)
            for (int b = 5; b <= 15; b += 2)
                for (int c = a + b + 3; c <= a + b + 18; c += 3) {
                    const int v = a + b - c;
                    push("temperature", {double(a), double(b), double(c)},
                         "At 6 a.m. the temperature was " + T(a) +
                             " degrees. By noon it had "
                             "risen " +
                             T(b) + " degrees. By midnight it had fallen " + T(c) +
                             " degrees from the noon temperature. What was the temperature at "
                             "midnight, in degrees?",
                         v, W(a) + " + " + T(b) + " − " + T(c),
                         "At noon: " + T(a) + " + " + T(b) + " = " + T(a + b) +
                             " degrees. At midnight: " + T(a + b) + " − " + T(c) + " = " + T(v) +
                             " degrees, below zero.",
                         {{double(-v), "the temperature ends below zero, so it is negative."},
                          {double(a - b - c), "that makes the rise a fall."},
                          {double(a + b + c), "that makes the fall a rise."}});
                }
        // The highest possible result, −60 + 95 − 40 = −5, is still below zero, so the answer is
        // always negative and −v is a positive miss.
        for (int a = -300; a <= -60; a += 30)
            for (int b = 25; b <= 95; b += 35)
                for (int c = 40; c <= 160; c += 30) {
                    const int v = a + b - c;
                    push("submarine", {double(a), double(b), double(c)},
                         "A submarine is at an elevation of " + T(a) + " meters. It rises " + T(b) +
                             " meters, then dives " + T(c) +
                             " meters. What is its elevation now, in meters?",
                         v, W(a) + " + " + T(b) + " − " + T(c),
                         "Rising adds and diving subtracts: " + T(a) + " + " + T(b) + " − " + T(c) +
                             " = " + T(v) + " meters.",
                         {{double(-v), "it is below sea level, so its elevation is negative."},
                          {double(a - b + c), "that goes down when it rises and up when it dives."},
                          {double(a + b + c), "that treats the dive as a rise."}});
                }
        for (int a = -15; a <= -3; ++a)
            for (int b = 4; b <= 20 + static_cast<int>(10 * f); b += 2)
                if (b != -a)
                    push("range", {double(a), double(b)},
                         "The lowest temperature one week was " + T(a) +
                             " degrees and the highest was " + T(b) +
                             " degrees. How many degrees warmer was the highest than the lowest?",
                         b - a, T(b) + " − " + W(a),
                         "From " + T(a) + " up to 0 is " + T(-a) + " degrees, and from 0 up to " +
                             T(b) + " is " + T(b) + " more: " + T(b) + " − " + W(a) + " = " +
                             T(b - a) + ".",
                         {{double(b + a), "that takes " + T(-a) + " from " + T(b) +
                                              ", but the warming passes zero: add the two "
                                              "distances from zero."},
                          {double(b), "that counts only from zero."},
                          {double(b - a + 1), ""}});
        break;
    case 2:
        for (int price = 20; price <= 240; price += 20)
            for (int pc : {10, 15, 20, 25, 30, 40}) {
                const double off = price * pc / 100.0, v = price - off;
                if (!twoPlaces(v))
                    continue;
                // A 40 dollar jacket at 15% off takes 6 off and costs 34; the misses are 6, 25 and
                // 46.
                push("discount", {double(price), double(pc)},
                     "A jacket costs " + T(price) + " dollars. It is on sale for " + T(pc) +
                         "% off. What is the sale price, in dollars?",
                     v, T(price) + " − " + T(price) + " × " + T(pc) + " ÷ 100",
                     T(pc) + "% of " + T(price) + " is " + T(off) + " dollars off, and " +
                         T(price) + " − " + T(off) + " = " + T(v) + ".",
                     {{off, "that is the money taken off, not the sale price."},
                      {double(price - pc),
                       "that takes off " + T(pc) + " dollars, not " + T(pc) + "%."},
                      {price + off, "that adds the discount."}});
            }
        for (const auto& [r, s] : std::vector<std::pair<int, int>>{
                 {2, 3}, {3, 2}, {3, 4}, {4, 3}, {3, 5}, {5, 3}, {2, 5}, {4, 5}, {5, 4}, {5, 7}})
            for (int n = 2 * (r + s); n <= 72 + static_cast<int>(36 * f); n += r + s)
                for (const bool girls : {true, false}) {
                    const int part = n / (r + s), v = (girls ? s : r) * part;
                    // The girls flag is stored as 1 or 0 among the numbers, so asking for boys and
                    // asking for girls give two different keys.
                    push("ratio", {double(r), double(s), double(n), girls ? 1.0 : 0.0},
                         "The ratio of boys to girls in a club is " + T(r) + ":" + T(s) +
                             ". There are " + T(n) + " students in the club. How many " +
                             (girls ? "girls" : "boys") + " are in the club?",
                         v, T(n) + " ÷ " + T(r + s) + " × " + T(girls ? s : r),
                         T(r) + " + " + T(s) + " = " + T(r + s) + " equal parts make " + T(n) +
                             " students, so a part is " + T(part) + ". The " +
                             (girls ? "girls" : "boys") + " are " + T(girls ? s : r) +
                             " parts: " + T(v) + ".",
                         {{double((girls ? r : s) * part),
                           "that is the number of " + std::string(girls ? "boys" : "girls") + "."},
                          {double(part), "that is one part, not " + T(girls ? s : r) + " parts."},
                          {double(n - (girls ? s : r)), "that takes the ratio's number away from "
                                                        "the students."}});
                }
        for (int speed = 30; speed <= 65; speed += 5)
            for (double h : {2.0, 3.0, 4.0, 1.5, 2.5})
                for (double k : {3.0, 5.0, 6.0, 3.5, 4.5}) {
                    const double dist = speed * h, v = speed * k;
                    // Skipped when the trip or the answer is not a whole number of miles, or when
                    // both times are the same.
                    if (!num::isWhole(dist) || k == h || !num::isWhole(v))
                        continue;
                    // 60 miles in 1.5 hours is 40 an hour, so 120 miles in 3 hours; the
                    // upside-down ratio gives 30.
                    push("rate", {dist, h, k},
                         "A car travels " + T(dist) + " miles in " + T(h) +
                             " hours. At the same speed, how many miles does it travel in " + T(k) +
                             " hours?",
                         v, T(dist) + " ÷ " + T(h) + " × " + T(k),
                         "In one hour it goes " + T(dist) + " ÷ " + T(h) + " = " + T(speed) +
                             " miles, so in " + T(k) + " hours " + T(speed) + " × " + T(k) + " = " +
                             T(v) + " miles.",
                         {{dist * h / k, "that sets up the ratio upside down: more hours means "
                                         "more miles, not fewer."},
                          {double(speed), "that is the distance in one hour."},
                          {dist * k, "that multiplies the whole trip by " + T(k) + "."}});
                }
        for (double price : {0.75, 1.25, 1.5, 2.25, 2.5, 3.75, 4.5, 1.35, 2.15})
            for (int n = 2; n <= 6; ++n)
                for (int bill : {10, 20}) {
                    const double cost = num::tidy(price * n);
                    // Keeps the cost between a quarter of the bill and the bill itself: 4
                    // notebooks at 1.25 cost 5 and leave 5 of a 10.
                    if (cost >= bill || cost < bill / 4.0)
                        continue;
                    const double v = num::tidy(bill - cost);
                    push("notebooks", {double(n), price, double(bill)},
                         "{N} buys " + T(n) + " notebooks at " + T(price) +
                             " dollars each and pays with a " + T(bill) +
                             " dollar bill. How many dollars of change does {N} get?",
                         v, T(bill) + " − " + T(n) + " × " + T(price),
                         "The notebooks cost " + T(n) + " × " + T(price) + " = " + money(cost) +
                             " dollars, and " + T(bill) + " − " + T(cost) + " = " + T(v) + ".",
                         {{bill - price, "that pays for one notebook only."},
                          {cost, "that is what the notebooks cost, not the change."},
                          {num::tidy(v + 1), ""}});
                }
        break;
    case 3:
        for (int a = 24; a <= 96 + static_cast<int>(48 * f); a += 12)
            for (const auto& [first, second] :
                 std::vector<std::pair<int, int>>{{4, 3}, {3, 4}, {2, 3}, {4, 2}, {3, 2}, {6, 5}}) {
                // a must divide by first × second so both gifts are exact: 24 with a fourth given,
                // then a third of the rest, gives 6 away leaving 18, then 6 more leaving 12.
                if (a % (first * second) != 0)
                    continue;
                const int rest = a - a / first, v = rest - rest / second;
                push("fraction-of-rest", {double(a), double(first), double(second)},
                     "{N} had " + T(a) + " {T}. {P} gave " + fractionWords(1, first) +
                         " of them to {M}, then " + fractionWords(1, second) +
                         " of the rest to a friend. How many {T} does {N} have left?",
                     v,
                     "(" + T(a) + " − " + T(a) + " ÷ " + T(first) + ") − (" + T(a) + " − " + T(a) +
                         " ÷ " + T(first) + ") ÷ " + T(second),
                     kit::capitalized(fractionWords(1, first)) + " of " + T(a) + " is " +
                         T(a / first) + ", which leaves " + T(rest) + ". " +
                         kit::capitalized(fractionWords(1, second)) + " of " + T(rest) + " is " +
                         T(rest / second) + ", which leaves " + T(v) + ".",
                     {{double(a - a / first - a / second),
                       "that takes " + fractionWords(1, second) + " of all " + T(a) +
                           ", not of the rest."},
                      {double(rest), "that stops after the first gift."},
                      {double(rest / second), "that is what the friend got, not what is left."}});
            }
        for (int mean = 78; mean <= 90; mean += 3)
            for (int a : {72, 79, 86, 93})
                for (int b : {68, 81, 88, 95})
                    for (int c : {74, 83, 90}) {
                        // v = mean + gap, where gap is how far the three scores fall short of
                        // three times the mean; the miss mean − gap mirrors the answer across the
                        // mean. gap = 0 would make answer and both misses equal mean, so it is
                        // skipped, and v must lie between 60 and 100.
                        const int v = 4 * mean - a - b - c, gap = 3 * mean - a - b - c;
                        if (v < 60 || v > 100 || gap == 0 || mean - gap == v)
                            continue;
                        push("average-needed", {double(a), double(b), double(c), double(mean)},
                             "{N}'s scores on three tests were " + T(a) + ", " + T(b) + " and " +
                                 T(c) +
                                 ". What score on the fourth test makes the average of all four " +
                                 T(mean) + "?",
                             v, T(mean) + " × 4 − " + T(a) + " − " + T(b) + " − " + T(c),
                             "An average of " + T(mean) + " over four tests means " + T(mean) +
                                 " × 4 = " + T(4 * mean) + " points in all. The three tests have " +
                                 T(a + b + c) + ", so the fourth needs " + T(4 * mean) + " − " +
                                 T(a + b + c) + " = " + T(v) + ".",
                             {{double(mean), "that is the average wanted, not the score needed."},
                              {double(mean - gap), "that goes the wrong way from the average."},
                              {double(v + 4), ""}});
                    }
        for (int n : {200, 300, 400, 500, 600, 800})
            for (int p : {15, 20, 25, 30, 35, 40, 45})
                for (int q : {10, 15, 20, 25}) {
                    // Walkers, and the bus riders as well, must be whole numbers of students.
                    // Walkers and riders stay under 90% together, and their two percents differ.
                    if (p + q >= 90 || p == q || !num::isWhole(n * (100.0 - p - q) / 100) ||
                        !num::isWhole(n * p / 100.0))
                        continue;
                    const double v = n * (100.0 - p - q) / 100;
                    // 200 students with 15% walking and 10% riding leaves 75% by bus: 150.
                    push("bus-percent", {double(n), double(p), double(q)},
                         "At a school of " + T(n) + " students, " + T(p) + "% walk to school and " +
                             T(q) +
                             "% ride a bike. The rest come by bus. How many students come "
                             "by bus?",
                         v, T(n) + " × (100 − " + T(p) + " − " + T(q) + ") ÷ 100",
                         "The bus takes 100% − " + T(p) + "% − " + T(q) + "% = " + T(100 - p - q) +
                             "% of the students: " + T(100 - p - q) + "% of " + T(n) + " is " +
                             T(v) + ".",
                         {{n * (p + q) / 100.0, "that is the walkers and riders together."},
                          {double(100 - p - q), "that is the percent, not the number of "
                                                "students."},
                          {double(n - p - q), "that takes the percents away as if they were "
                                              "students."}});
                }
        break;
    case 4:
        for (int p : {40, 50, 60, 80, 120, 150, 200, 250})
            for (int a : {10, 20, 25, 50}) {
                // Going up and then down by the same a gives p × (1 − a²/10000): 80 dollars up 25%
                // is 100, then down 25% is 75.
                const double up = p * (100.0 + a) / 100, v = up * (100.0 - a) / 100;
                if (!twoPlaces(v) || !twoPlaces(up))
                    continue;
                push("up-down", {double(p), double(a)},
                     "A bike costs " + T(p) + " dollars. Its price goes up by " + T(a) +
                         "%, and later the new price goes down by " + T(a) +
                         "%. What is the price now, in dollars?",
                     num::tidy(v),
                     T(p) + " × (100 + " + T(a) + ") ÷ 100 × (100 − " + T(a) + ") ÷ 100",
                     "Up " + T(a) + "%: " + T(p) + " + " + T(p * a / 100.0) + " = " + T(up) +
                         ". Down " + T(a) + "% of the new price: " + T(up) + " − " +
                         T(up * a / 100) + " = " + T(v) + ".",
                     {{double(p), "the fall is " + T(a) +
                                      "% of a bigger price than the rise "
                                      "was, so it does not come back to " +
                                      T(p) + "."},
                      {up, "that is the price after the rise only."},
                      {num::tidy(p * (100.0 - a) / 100 * (100.0 - a) / 100),
                       "that lowers the price twice."}});
            }
        for (const auto& [j1, k1, j2, k2] : std::vector<std::array<int, 4>>{{1, 3, 1, 4},
                                                                            {1, 4, 1, 3},
                                                                            {1, 2, 1, 3},
                                                                            {1, 3, 1, 2},
                                                                            {2, 5, 1, 3},
                                                                            {1, 4, 2, 3},
                                                                            {1, 5, 1, 4},
                                                                            {3, 8, 1, 5}})
            for (int r = 6; r <= 60; r += 3) {
                // Works back: the r left is (1 − j2/k2) of what the book left, which is (1 −
                // j1/k1) of the start. For 1/3, 1/4 and 6 dollars: 6 ÷ 3/4 = 8, then 8 ÷ 2/3 = 12.
                const double x = r / ((1.0 - double(j1) / k1) * (1.0 - double(j2) / k2));
                const double both = r / (1.0 - double(j1) / k1 - double(j2) / k2);
                const double onlyFirst = r / (1.0 - double(j2) / k2);
                if (!num::isWhole(x) || x > 200)
                    continue;
                std::vector<Miss> misses;
                // Each slip is offered only when it comes out usable. With 1/3, 1/4 and 6, taking
                // both fractions of the start gives 6 ÷ 5/12 = 14.4 and is left out, while the
                // lunch-only slip gives 8 and the naive sum 6 + 2 + 1.5 = 9.5.
                if (num::isWhole(both) && both > 0)
                    misses.push_back({both, "that takes both fractions of the money at first, "
                                            "but the second is a fraction of what was left."});
                if (num::isWhole(onlyFirst))
                    misses.push_back({onlyFirst, "that undoes only the lunch; the book still has "
                                                 "to be undone."});
                const double naive = r + r * double(j1) / k1 + r * double(j2) / k2;
                if (twoPlaces(naive))
                    misses.push_back({naive, "that adds the fractions of what was left, but the "
                                             "fractions were of bigger amounts."});
                // A question with no usable slip is skipped, and so is one where the amount after
                // the book is not whole.
                if (misses.empty())
                    continue;
                const double afterBook = x - x * j1 / k1;
                if (!num::isWhole(afterBook))
                    continue;
                push("spent-backwards", {double(j1), double(k1), double(j2), double(k2), double(r)},
                     "{N} spent " + fractionWords(j1, k1) + " of {H} money on a book and then " +
                         fractionWords(j2, k2) + " of what was left on lunch. {P} had " + T(r) +
                         " dollars left. How many dollars did {N} have at first?",
                     x,
                     T(r) + " ÷ (1 − " + T(j2) + " ÷ " + T(k2) + ") ÷ (1 − " + T(j1) + " ÷ " +
                         T(k1) + ")",
                     "Work backwards. After the book, lunch took " + fractionWords(j2, k2) +
                         " and left " + T(r) + ", so " + T(r) + " is " +
                         fractionWords(k2 - j2, k2) + " of " + T(afterBook) +
                         ". Before the book, " + T(afterBook) + " is " +
                         fractionWords(k1 - j1, k1) + " of " + T(x) + ".",
                     misses);
            }
        for (int p : {10, 20, 25, 40, 50})
            for (int s = 12; s <= 180; s += 6) {
                // The old price is s ÷ (1 − p/100): a coat at 48 after 20% off was 60. The
                // adds-p%-of-the-sale-price slip, 57.6 here, must also be whole hundredths.
                const double x = s * 100.0 / (100 - p);
                if (!num::isWhole(x) || !twoPlaces(s * (100.0 + p) / 100))
                    continue;
                push("before-discount", {double(p), double(s)},
                     "After a " + T(p) + "% discount, a coat costs " + T(s) +
                         " dollars. What was the price before the discount, in dollars?",
                     x, T(s) + " ÷ (100 − " + T(p) + ") × 100",
                     "The sale price is " + T(100 - p) +
                         "% of the old price, so the old price is " + T(s) + " ÷ " + T(100 - p) +
                         " × 100 = " + T(x) + " dollars.",
                     {{num::tidy(s * (100.0 + p) / 100),
                       "that adds " + T(p) + "% of the sale price, but the discount was " + T(p) +
                           "% of the old, bigger price."},
                      {double(s + p), "that adds " + T(p) + " dollars, not " + T(p) + "%."},
                      {num::tidy(s * p / 100.0), "that is " + T(p) + "% of the sale price."}});
            }
        for (int n = 4; n <= 9; ++n)
            for (int mean = 12; mean <= 30; mean += 3)
                for (int up : {1, 2, 3}) {
                    // v = mean + (n + 1) × up. Four numbers averaging 12, joined by one that lifts
                    // the average to 13: 5 × 13 − 4 × 12 = 17.
                    const int m2 = mean + up, v = (n + 1) * m2 - n * mean;
                    push("average-added", {double(n), double(mean), double(m2)},
                         "The average of " + T(n) + " numbers is " + T(mean) +
                             ". When one more number is added, the average becomes " + T(m2) +
                             ". What number was added?",
                         v, T(n + 1) + " × " + T(m2) + " − " + T(n) + " × " + T(mean),
                         "The " + T(n) + " numbers add up to " + T(n) + " × " + T(mean) + " = " +
                             T(n * mean) + "; the " + T(n + 1) + " add up to " + T(n + 1) + " × " +
                             T(m2) + " = " + T((n + 1) * m2) + ". The new number is " +
                             T((n + 1) * m2) + " − " + T(n * mean) + " = " + T(v) + ".",
                         {{double(n * m2 - n * mean),
                           "that forgets there are now " + T(n + 1) + " numbers."},
                          {double(m2), "that is the new average, not the number added."},
                          {double(v - up), ""}});
                }
        for (const auto& [r, s] : std::vector<std::pair<int, int>>{
                 {3, 2}, {4, 3}, {5, 3}, {5, 2}, {7, 4}, {5, 4}, {7, 5}})
            for (int k = r - s; k <= 36; k += r - s) {
                // The k new dogs close a gap of r − s parts, so a part is k ÷ (r − s), exact
                // because k steps by r − s. 3:2 with 4 new dogs makes a part 4: 12 cats and 8
                // dogs, who become 12.
                const int u = k / (r - s);
                if (u < 2 || r * u > 150)
                    continue;
                push("ratio-change", {double(r), double(s), double(k)},
                     "The ratio of cats to dogs at a shelter is " + T(r) + ":" + T(s) + ". After " +
                         T(k) +
                         " more dogs arrive, there are as many dogs as cats. How many cats are at "
                         "the shelter?",
                     r * u, T(k) + " ÷ (" + T(r) + " − " + T(s) + ") × " + T(r),
                     "The " + T(k) + " new dogs make up the gap of " + T(r) + " − " + T(s) + " = " +
                         T(r - s) + " parts, so a part is " + T(u) + ". The cats are " + T(r) +
                         " parts: " + T(r * u) + ".",
                     {{double(s * u), "that is the number of dogs before the new ones came."},
                      {double(k * r), "that takes each new dog as a whole part."},
                      {double((r + s) * u), "that is all the cats and dogs."}});
            }
        break;
    default:
        for (const auto& [v1, v2] : std::vector<std::pair<int, int>>{{30, 60},
                                                                     {60, 30},
                                                                     {40, 60},
                                                                     {60, 40},
                                                                     {20, 30},
                                                                     {30, 20},
                                                                     {36, 45},
                                                                     {45, 36},
                                                                     {50, 75},
                                                                     {75, 50},
                                                                     {45, 90},
                                                                     {90, 45},
                                                                     {30, 45},
                                                                     {45, 30},
                                                                     {40, 24},
                                                                     {24, 40}})
            for (int mult = 1; mult <= 2; ++mult) {
                // dist is a common multiple of both speeds, so each leg takes whole hours. The
                // answer is 2 × v1 × v2 ÷ (v1 + v2): 60 miles at 30 and back at 60 take 2 + 1 = 3
                // hours, and 120 ÷ 3 = 40.
                const int dist = std::lcm(v1, v2) * mult;
                if (dist > 360)
                    continue;
                const double v = 2.0 * dist / (double(dist) / v1 + double(dist) / v2);
                if (!num::isWhole(v))
                    continue;
                push("round-trip", {double(dist), double(v1), double(v2)},
                     "{N} drives to a town " + T(dist) + " miles away at " + T(v1) +
                         " miles per hour and comes back the same way at " + T(v2) +
                         " miles per hour. What is {H} average speed for the whole trip, in "
                         "miles per hour?",
                     v,
                     "2 × " + T(dist) + " ÷ (" + T(dist) + " ÷ " + T(v1) + " + " + T(dist) + " ÷ " +
                         T(v2) + ")",
                     "Going takes " + T(dist) + " ÷ " + T(v1) + " = " + T(double(dist) / v1) +
                         " hours and coming back " + T(double(dist) / v2) + " hours: " +
                         T(2 * dist) + " miles in " + T(double(dist) / v1 + double(dist) / v2) +
                         " hours is " + T(v) + " miles per hour.",
                     {{(v1 + v2) / 2.0, "that averages the two speeds, but the slower way takes "
                                        "longer, so it counts for more of the time."},
                      {double(std::min(v1, v2)), "that is the slower speed only."},
                      {v / 2, "that divides one way's distance by the time for both ways."}});
            }
        for (int vol = 4; vol <= 30; vol += 2)
            for (int p : {20, 30, 40, 45, 50, 60})
                for (int q : {10, 15, 20, 25, 30, 40}) {
                    if (q >= p)
                        continue;
                    // The juice, vol × p ÷ 100, stays fixed and must be q% of the new total, so
                    // total = vol × p ÷ q. 4 liters at 50% juice made 40% juice become 5 liters,
                    // with 1 liter of water added.
                    const double total = double(vol) * p / q, v = total - vol;
                    const double points = vol * (p - q) / 100.0;
                    // Tenths of a liter are said "8.5 liters", never "8.1 liters", which reads
                    // as one of something.
                    if (!twoPlaces(total) || !num::isWhole(v * 2) || total > 100 ||
                        !num::isWhole(vol * p / 50.0) || !num::isWhole(total * 2))
                        continue;
                    push("mixture", {double(vol), double(p), double(q)},
                         "A jug holds " + T(vol) + " liters of a drink that is " + T(p) +
                             "% juice. How many liters of water must be added to make the drink " +
                             T(q) + "% juice?",
                         v, T(vol) + " × " + T(p) + " ÷ " + T(q) + " − " + T(vol),
                         "The juice stays the same: " + T(p) + "% of " + T(vol) + " is " +
                             T(vol * p / 100.0) + " liters. That must be " + T(q) +
                             "% of the new drink, so the drink becomes " + T(total) +
                             " liters, and " + T(total) + " − " + T(vol) + " = " + T(v) +
                             " liters of water are added.",
                         {{total, "that is the new amount of drink, not the water added."},
                          {points, "that takes the drop of " + T(p - q) +
                                       " percent of the jug, but the new percent is of a bigger "
                                       "drink."},
                          {num::tidy(v + 2), ""}});
                }
        for (const auto& [a, b] : std::vector<std::pair<int, int>>{
                 {3, 6},   {6, 3},   {4, 12}, {12, 4}, {6, 12},  {12, 6}, {10, 15},
                 {15, 10}, {12, 24}, {4, 6},  {6, 4},  {2, 3},   {3, 2},  {5, 20},
                 {20, 5},  {6, 10},  {10, 6}, {8, 24}, {20, 30}, {9, 18}}) {
            // Together they take ab ÷ (a + b) hours, and the answer must be a whole number of
            // tenths. L = lcm(a, b) lets the explanation count whole fences: with 3 and 6 hours, 6
            // hours paint 2 + 1 = 3 fences, so one fence takes 2 hours.
            const double v = double(a) * b / (a + b);
            const int L = std::lcm(a, b);
            if (!num::isWhole(v * 10))
                continue;
            push("work-together", {double(a), double(b)},
                 "{N} can paint a fence alone in " + T(a) +
                     " hours. {M} can paint the same fence "
                     "alone in " +
                     T(b) +
                     " hours. Working together, how many hours do they need to paint the fence?",
                 num::tidy(v), T(a) + " × " + T(b) + " ÷ (" + T(a) + " + " + T(b) + ")",
                 "In " + T(L) + " hours {N} could paint " + T(L / a) + " such fences and {M} " +
                     T(L / b) + ", so together they paint " + T(L / a + L / b) + " fences in " +
                     T(L) + " hours. One fence takes " + T(L) + " ÷ " + T(L / a + L / b) + " = " +
                     T(v) + " hours.",
                 {{(a + b) / 2.0, "that averages their times; working together is faster than "
                                  "either one alone."},
                  {double(std::min(a, b)) / 2, "that halves the faster time, as if both painted "
                                               "as fast."},
                  {double(a + b), "that is how long it takes if they paint one after the "
                                  "other."}});
        }
        for (int p = 3; p <= 5; ++p)
            for (int q = 2; q < p; ++q)
                for (int k = 2; k <= 24; ++k) {
                    // From p·x + k = q·(x + k), x = k(q − 1) ÷ (p − q), used only when exact. Four
                    // times as old now and twice as old in 8 years gives x = 8 ÷ 2 = 4, and 16 + 8
                    // = 2 × 12.
                    const int num = k * (q - 1), den = p - q;
                    if (num % den != 0)
                        continue;
                    const int x = num / den;
                    // x == k would make the years-to-wait miss equal the answer.
                    if (x < 3 || p * x > 60 || x == k)
                        continue;
                    static const char* times[] = {"",           "",          "twice", "three times",
                                                  "four times", "five times"};
                    // times is indexed by p (3 to 5) and by q (2 to 4); slots 0 and 1 are never
                    // read.
                    push("ages", {double(p), double(k), double(q)},
                         "{N} is " + std::string(times[p]) + " as old as {M}. In " + T(k) +
                             " years, {N} will be " + times[q] +
                             " as old as {M}. How old is {M} now?",
                         x, T(k) + " × (" + T(q) + " − 1) ÷ (" + T(p) + " − " + T(q) + ")",
                         "Call {M}'s age now x, so {N} is " + T(p) + "x. In " + T(k) +
                             " years: " + T(p) + "x + " + T(k) + " = " + T(q) + " × (x + " + T(k) +
                             "), which gives x = " + T(x) + ". Check: " + T(p * x) + " + " + T(k) +
                             " = " + T(p * x + k) + " and " + T(q) + " × " + T(x + k) + " = " +
                             T(q * (x + k)) + ".",
                         {{double(p * x), "that is {N}'s age, not {M}'s."},
                          {double(x + k), "that is {M}'s age in " + T(k) + " years."},
                          {double(k), "that is the number of years to wait."}});
                }
        for (int a = 10; a <= 50; a += 5)
            for (int b = 10; b <= 50; b += 5) {
                // a × b must be a multiple of 100 so that the growth on growth, a × b ÷ 100, is
                // whole: 10% and then 20% give 10 + 20 + 2 = 32%.
                if (a * b % 100 != 0 || a == b)
                    continue;
                const double v = a + b + a * b / 100.0;
                push("growth", {double(a), double(b)},
                     "A town's population grew by " + T(a) + "% one year and by " + T(b) +
                         "% the next year. By how many percent did it grow over the two years?",
                     v, T(a) + " + " + T(b) + " + " + T(a) + " × " + T(b) + " ÷ 100",
                     "Start from 100 people. After the first year: " + T(100 + a) +
                         ". The second year adds " + T(b) + "% of " + T(100 + a) + ", which is " +
                         T((100 + a) * b / 100.0) + ", giving " + T(100 + v) + ". That is " + T(v) +
                         "% more than 100.",
                     {{double(a + b), "that adds the percents, but the second year's growth is "
                                      "on a bigger town."},
                      {double(a * b / 100.0), "that is only the growth on the growth."},
                      {double((a + b) / 2.0), "that averages the two years."}});
            }
        break;
    }
    return out;
}

// Builds every candidate for the pack's family and grade, then keeps those that fit the difficulty
// model and that kit::homedHere accepts for their key.
std::vector<Problem> problemsFor(const PackContext& pack, int d) {
    std::vector<Problem> all;
    switch (difficulty::familyOf(pack)) {
    case difficulty::Family::primary:
        all = primaryProblems(pack, d);
        break;
    case difficulty::Family::elementary:
        // Elementary packs below grade 4 get the grade 3 stories.
        all = kit::gradeOf(pack) >= 4 ? upperElementaryProblems(d) : gradeThreeProblems(d);
        break;
    case difficulty::Family::middle:
        all = middleProblems(pack, d);
        break;
    }
    // Within what the difficulty model allows; kindergarten and grade 2 keep different halves
    // of the stories they could both hear.
    const num::Allowed allowed = num::allowedFor("arithmetic_reasoning", pack, d);
    std::vector<Problem> kept;
    for (auto& p : all) {
        // Reading packs accept any answer the model allows, negatives included. Packs without
        // reading also need an answer of at least 1, because it becomes a count of pictured
        // things.
        bool fits = allowed.fits(p.answer) && p.answer >= (pack.reader ? -1e9 : 1);
        for (double v : p.numbers)
            fits = fits && std::abs(v) <= allowed.limit;
        if (fits && kit::homedHere(pack, p.key()))
            kept.push_back(std::move(p));
    }
    return kept;
}

// Makes one word problem per call. make picks a story kind evenly from the candidates for the pack
// and difficulty, picks a question within that kind, and builds names, choices and explanation
// from an Rng seeded by the question itself.
class ArithmeticReasoning : public SectionGenerator {
public:
    std::string key() const override { return "arithmetic_reasoning"; }
    int version() const override { return 7; }

    // Packs without reading get the listening instruction, matching the listen layout and picture
    // choices that make builds for them.
    SectionInfo info(const PackContext& pack) const override {
        if (!pack.reader)
            return {"Arithmetic Reasoning", Battery::verbal,
                    "Listen to the little story. Then choose the picture that shows the answer.",
                    "Understanding a spoken story problem and working out an amount."};
        return {"Arithmetic Reasoning", Battery::verbal,
                "Read the story. Work out the answer, then choose it.",
                "Turning a word problem into the right calculation and solving it."};
    }

    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        // Difficulties outside 1 to 5 are clamped, so 0 acts as 1 and 9 acts as 5.
        const int d = std::clamp(difficulty, 1, 5);
        const std::vector<Problem> list = problemsFor(pack, d);
        // An empty list after problemsFor's filters means this level has no question at this
        // difficulty.
        if (list.empty())
            throw std::logic_error("No arithmetic_reasoning questions for level " + pack.level);
        // Every kind of story of the difficulty is as likely as any other, however many numbers
        // it can take; within a story the seed picks the numbers.
        std::map<std::string, std::vector<const Problem*>> byStory;
        // std::map orders the stories by name, so stories has the same order on every call.
        for (const auto& c : list)
            byStory[c.story].push_back(&c);
        // Seeded from the difficulty, key and level rather than from seed, so every call for one
        // level and difficulty shuffles each story's questions the same way.
        Rng order(Rng::mix(static_cast<std::uint64_t>(d), key() + "/" + pack.level));
        std::vector<std::vector<const Problem*>> stories;
        for (auto& [name, problems] : byStory) {
            order.shuffle(problems);
            stories.push_back(problems);
        }
        // seed % stories.size() picks the story and the quotient picks the question. With 6
        // stories, seed 20 takes story 2 and question 3 modulo that story's count, and consecutive
        // seeds move on to the next story.
        const auto& story = stories[seed % stories.size()];
        const Problem& p = *story[(seed / stories.size()) % story.size()];
        // Everything else follows from the question, so a pack that draws it twice gets the
        // same item and draws again.
        Rng rng(Rng::mix(0, key() + "/" + pack.level + "/" + p.key()));
        // Two different names. The draws below follow in a fixed order, so reordering them changes
        // the names and things a question gets.
        const auto people = rng.sample(static_cast<int>(kPeople.size()), 2);
        const Person& first = kPeople[people[0]];
        const Person& second = kPeople[people[1]];
        // A third person only for the stories that have one.
        std::size_t other = 0;
        // Without {O} in the text, other stays 0 and third goes unused; with it, the loop draws
        // until the third index differs from both.
        if (p.text.find("{O}") != std::string::npos)
            do
                other = rng.below(kPeople.size());
            while (other == std::size_t(people[0]) || other == std::size_t(people[1]));
        const Person& third = kPeople[other];
        // Drawn for every pack, but only the picture branch below uses thing; reading packs take
        // {T} from kReaderThings.
        const Thing& thing = rng.pick(kThings);
        const std::string things = pack.reader ? rng.pick(kReaderThings) : thing.many;
        const std::map<std::string, std::string> slots{{"{N}", first.name},
                                                       {"{M}", second.name},
                                                       {"{O}", third.name},
                                                       {"{P}", first.she ? "She" : "He"},
                                                       {"{p}", first.she ? "she" : "he"},
                                                       {"{H}", first.she ? "her" : "his"},
                                                       {"{T}", things}};
        // Fractions are chosen as whole numbers of equal parts, between none and all of them;
        // everything else as it is shown, in whole cents.
        const double scale = p.shown == Shown::fraction ? p.parts : 1;
        // For fraction stories, misses and answer are scaled to whole parts (scale = parts,
        // otherwise 1). A miss survives only if its scaled value is a whole number of hundredths,
        // and its reason gets the same slots as the stem.
        std::vector<Miss> misses;
        for (const auto& m : p.misses)
            if (twoPlaces(m.value * scale))
                misses.push_back({num::tidy(m.value * scale), fill(m.why, slots)});
        const num::Allowed allowed = num::allowedFor(key(), pack, d);
        num::Allowed shown = allowed;
        // Packs without reading show counts of things, so no choice may fall below 1.
        if (!pack.reader)
            shown.minimum = 1;
        // Fraction choices run from 1 part to parts − 1, strictly between none and the whole.
        if (p.shown == Shown::fraction)
            shown = {1, scale - 1, true};
        const double answer = num::tidy(p.answer * scale);
        // Asks for pack.choices − 1 wrong values; the last argument is 1 for a whole answer and
        // 0.5 otherwise.
        std::vector<Miss> wrong = num::wrongChoices(answer, misses, pack.choices - 1, rng, shown,
                                                    num::isWhole(answer) ? 1 : 0.5);
        // Converts back from parts to the shown scale, so 5 of 30 parts becomes 1/6 again.
        for (auto& m : wrong)
            m.value /= scale;

        Generated out;
        Item& item = out.item = kit::startItem(pack, key(), Battery::verbal, d, {"word problems"});
        // Slots are filled before singular forms are fixed, so a filled {T} in "1 apples" also
        // becomes "1 apple".
        item.stem.text = singularAfterOne(fill(p.text, slots));
        Json values;
        std::string letter;
        // Reading packs show every value in the story's format. placeChoices receives &values,
        // which the rule below records as "values".
        if (pack.reader) {
            std::vector<kit::ChoiceSpec> others;
            for (const auto& m : wrong)
                others.push_back({shownText(m.value, p.shown), "", m.value});
            letter = kit::placeChoices(item, {shownText(p.answer, p.shown), "", p.answer}, others,
                                       rng, &values);
        } else {
            // readAloudFor checks for exactly this layout, so this item's stem is read aloud.
            item.extra["layout"] = {{"type", "listen"}};
            std::vector<int> counts;
            for (const auto& m : wrong)
                counts.push_back(static_cast<int>(m.value));
            const kit::ChoiceSpec right =
                kit::countChoices(thing.object, {static_cast<int>(p.answer)}, out.pictures).front();
            letter = kit::placeChoices(
                item, right, kit::countChoices(thing.object, counts, out.pictures), rng, &values);
        }
        std::string trap;
        // The explanation names only the first wrong choice that has a reason. Misses with an
        // empty reason are never named, and if no chosen miss has a reason there is no trap
        // sentence.
        for (const auto& m : wrong)
            if (trap.empty() && !m.why.empty())
                trap = "Not " + shownText(m.value, p.shown) + ": " + m.why;
        // Like the stem, the explanation gets its slots filled and singular forms fixed, with the
        // trap sentence after the working.
        item.explanation.text = kit::explain(
            singularAfterOne(fill(p.why, slots)) + (trap.empty() ? "" : " " + trap), letter);
        // answerValue is p.answer on the shown scale, not in parts, and expr is the story's
        // working as written.
        item.extra["rule"] = kit::numberRuleFor(
            item, p.expr, {}, {{"values", values}, {"answerValue", p.answer}, {"story", p.story}});
        return out;
    }
};

} // namespace

// Each call returns a new generator; ArithmeticReasoning keeps no state between calls.
std::unique_ptr<SectionGenerator> makeArithmeticReasoningGenerator() {
    return std::make_unique<ArithmeticReasoning>();
}

} // namespace qv::gen
