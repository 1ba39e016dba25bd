// Arithmetic reasoning: little stories with numbers. Rule recorded in extra "rule" (see
// answer_rule.h):
//   {"kind":"number","expr":E,"values":[value of each choice],"answerValue":N}
//   E is the working of the story (for example "12 − 5 + 3"); the right choice's value equals
//   E. Young children hear the story (a listen item) and choose the picture with the right
//   number of things; older children read it and choose a number.
#include "content_model/generators/arithmetic_reasoning.h"

#include "content_model/generators/difficulty_model.h"
#include "content_model/generators/number_kit.h"
#include "content_model/generators/picture.h"
#include "content_model/generators/section_kit.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <tuple>

namespace qv::gen {
namespace {

std::string n(int v) {
    return std::to_string(v);
}

struct Person {
    const char* name;
    const char* he; // "he" or "she"
};
const std::vector<Person> kPeople{{"Mia", "she"},  {"Leo", "he"},  {"Ava", "she"},  {"Sam", "he"},
                                  {"Zoe", "she"},  {"Omar", "he"}, {"Lily", "she"}, {"Max", "he"},
                                  {"Nina", "she"}, {"Ben", "he"},  {"Ruby", "she"}, {"Eli", "he"}};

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

const std::vector<const char*> kReaderThings{"stickers", "marbles", "crayons", "shells",
                                             "cards",    "beads",   "stamps",  "pencils",
                                             "buttons",  "blocks",  "coins",   "books"};

// A story template: numbers a, b, c fill the gaps; {N} and {M} are two people, {P} the first
// one's pronoun, {T} the things.
struct Story {
    int difficulty;
    const char* text;
    const char* expr; // in a, b, c
    const char* why;  // the explanation before the working
};

const std::vector<Story> kReaderStories{
    {1, "{N} has {a} {T}. {P} gets {b} more. How many {T} does {N} have now?", "a + b",
     "Getting more means adding."},
    {1, "There are {a} {T} in a box. {N} takes out {b}. How many {T} are left in the box?", "a − b",
     "Taking some out means subtracting."},
    {1, "{N} has {a} {T} and {M} has {b}. How many {T} do they have in all?", "a + b",
     "In all means adding both amounts."},
    {2, "{N} has {a} {T}. {M} has {b} fewer than {N}. How many {T} does {M} have?", "a − b",
     "Fewer means subtracting."},
    {2,
     "{N} had some {T}. After giving away {b}, {N} had {a} left. How many {T} did {N} have "
     "at first?",
     "a + b", "Put back the ones given away by adding."},
    {2, "{N} has {a} {T}. {M} has {b}. How many more {T} does {N} have than {M}?", "a − b",
     "To compare, subtract the smaller amount from the bigger one."},
    {3, "Each bag holds {a} {T}. How many {T} are in {b} bags?", "a × b",
     "Equal groups: multiply the number in each bag by the number of bags."},
    {3, "{N} shares {c} {T} equally among {b} friends. How many {T} does each friend get?", "c ÷ b",
     "Sharing equally means dividing."},
    {3, "A box has {b} rows with {a} {T} in each row. How many {T} are in the box?", "a × b",
     "Rows of the same size: multiply."},
    {4,
     "{N} had {a} {T}. {P} gave {b} to {M} and then found {c} more. How many {T} does {N} "
     "have now?",
     "a − b + c", "First subtract what was given away, then add what was found."},
    {4,
     "{N} buys {b} packs of {T}. Each pack has {a}. {P} gives away {c}. How many {T} does {N} "
     "have left?",
     "a × b − c", "First multiply to find how many were bought, then subtract."},
    {4, "{N} has {a} {T}. {M} has {b} more than {N}. How many {T} do they have together?",
     "a + a + b", "First find how many {M} has, then add both amounts."},
    {5,
     "{M} is {a} years old. {N} is {b} years older than {M}. How old will {N} be in {c} "
     "years?",
     "a + b + c", "Add the difference in age, then add the years still to come."},
    {5, "{N} reads {a} pages each day. How many days does {N} need to read a book of {c} pages?",
     "c ÷ a", "Divide the pages of the book by the pages read each day."},
    {5, "{N} has {a} {T}. {M} has twice as many as {N}. How many {T} do they have together?",
     "a + a + a", "Twice as many means {a} and {a} again. Add that to what {N} has."},
    {5,
     "{N} saves {a} coins each week. After {b} weeks, {N} spends {c} coins. How many coins "
     "does {N} have left?",
     "a × b − c", "Multiply to find the savings, then subtract what was spent."},
};

const std::vector<Story> kYoungStories{
    {1, "{N} has {a} {T}. {P} gets 1 more. Which picture shows how many {T} {N} has now?", "a + 1",
     "One more means adding 1."},
    {1, "{N} has {a} {T}. {P} gets 2 more. Which picture shows how many {T} {N} has now?", "a + 2",
     "Two more means adding 2."},
    {2,
     "There are {a} {T} on the table. {N} takes {b} away. Which picture shows how many {T} "
     "are left?",
     "a − b", "Taking away means fewer are left."},
    {3,
     "{N} has {a} {T}. {M} has {b} {T}. Which picture shows how many {T} they have "
     "together?",
     "a + b", "Together means adding both groups."},
    {4,
     "{N} has {a} {T}. {M} has {b} more than {N}. Which picture shows how many {T} {M} "
     "has?",
     "a + b", "More than means adding."},
    {4,
     "{N} has {a} {T}. {M} has {b} fewer than {N}. Which picture shows how many {T} {M} "
     "has?",
     "a − b", "Fewer than means taking away."},
    {5,
     "There are {b} plates. Each plate has {a} {T}. Which picture shows how many {T} there "
     "are in all?",
     "a × b", "Count every plate: the same number on each one, added up."},
    {5,
     "{N} had {a} {T}. {P} gave {b} away and then got {c} more. Which picture shows how many "
     "{T} {N} has now?",
     "a − b + c", "First take away, then add."},
};

std::string fill(std::string text, const std::map<std::string, std::string>& slots) {
    for (const auto& [key, value] : slots)
        for (auto at = text.find(key); at != std::string::npos;
             at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    return text;
}

// One of anything is said in the singular: "1 pear", "1 page", never "1 pears".
std::string singularAfterOne(std::string text) {
    static const std::vector<std::pair<std::string, std::string>> kForms = [] {
        std::vector<std::pair<std::string, std::string>> forms;
        for (const auto& t : kThings)
            forms.push_back({t.many, t.one});
        for (const char* many : kReaderThings) {
            const std::string m = many;
            forms.push_back({m, m.substr(0, m.size() - 1)});
        }
        for (const char* many : {"pages", "years", "coins", "bags", "friends", "packs", "plates",
                                 "rows", "weeks", "days"}) {
            const std::string m = many;
            forms.push_back({m, m.substr(0, m.size() - 1)});
        }
        return forms;
    }();
    for (const auto& [many, one] : kForms) {
        const std::string from = "1 " + many, to = "1 " + one;
        for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + 1)) {
            const bool startsWord =
                at == 0 || !std::isdigit(static_cast<unsigned char>(text[at - 1]));
            const std::size_t end = at + from.size();
            const bool endsWord =
                end == text.size() || !std::isalpha(static_cast<unsigned char>(text[end]));
            if (startsWord && endsWord)
                text.replace(at, from.size(), to);
        }
    }
    return text;
}

// Evaluates an expression in a, b, c: + − × ÷, × and ÷ before + and −.
int evalStory(const std::string& expr, int a, int b, int c) {
    std::vector<std::string> tokens;
    std::string cur;
    for (std::size_t i = 0; i < expr.size();) {
        if (expr[i] == ' ') {
            ++i;
            continue;
        }
        std::size_t len = (static_cast<unsigned char>(expr[i]) >= 0x80)
                              ? (expr.compare(i, 3, "−") == 0 ? 3 : 2)
                              : 1;
        if (std::isdigit(static_cast<unsigned char>(expr[i]))) {
            len = 0;
            while (i + len < expr.size() && std::isdigit(static_cast<unsigned char>(expr[i + len])))
                ++len;
        }
        tokens.push_back(expr.substr(i, len));
        i += len;
    }
    auto value = [&](const std::string& t) {
        return t == "a" ? a : t == "b" ? b : t == "c" ? c : std::stoi(t);
    };
    // Products first.
    std::vector<std::string> sums{tokens[0]};
    std::vector<int> terms{value(tokens[0])};
    std::vector<std::string> ops;
    for (std::size_t i = 1; i + 1 < tokens.size(); i += 2) {
        const std::string& op = tokens[i];
        const int v = value(tokens[i + 1]);
        if (op == "×")
            terms.back() *= v;
        else if (op == "÷")
            terms.back() /= v;
        else {
            ops.push_back(op);
            terms.push_back(v);
        }
    }
    int total = terms[0];
    for (std::size_t i = 0; i < ops.size(); ++i)
        total = ops[i] == "+" ? total + terms[i + 1] : total - terms[i + 1];
    return total;
}

std::string withNumbers(const std::string& expr, int a, int b, int c) {
    std::string out;
    for (char ch : expr)
        out += ch == 'a' ? n(a) : ch == 'b' ? n(b) : ch == 'c' ? n(c) : std::string(1, ch);
    return out;
}

struct Problem {
    const Story* story;
    int a, b, c;
    int answer;
};

// Numbers for each story, drawn with a fixed generator so the list is the same every time.
std::vector<Problem> candidates(const PackContext& pack, int d) {
    const bool young = !pack.reader;
    const auto& stories = young ? kYoungStories : kReaderStories;
    const double f = kit::levelFraction(pack);
    const int most = young ? kit::youngMost(pack) : 30 + static_cast<int>(70 * f);
    Rng rng(Rng::mix(static_cast<std::uint64_t>(d), "arithmetic_reasoning/" + pack.level));
    std::vector<Problem> out;
    for (const auto& s : stories) {
        if (s.difficulty != d)
            continue;
        const std::string expr = s.expr;
        const bool times = expr.find("×") != std::string::npos;
        const bool divides = expr.find("÷") != std::string::npos;
        std::set<std::tuple<int, int, int>> seen;
        for (int attempt = 0; attempt < 600 && seen.size() < 40; ++attempt) {
            int a, b, c = 1;
            if (young) {
                a = rng.range(1, most);
                b = rng.range(1, std::max(1, most / 2));
                c = rng.range(1, std::max(1, most / 2));
                if (times) {
                    a = rng.range(1, 3);
                    b = rng.range(2, 3);
                }
            } else if (times) {
                a = rng.range(3, 5 + static_cast<int>(5 * f));
                b = rng.range(2, 5 + static_cast<int>(4 * f));
                c = rng.range(1, a * b - 1);
            } else if (divides) {
                const int divisor = rng.range(2, 5 + static_cast<int>(4 * f));
                const int quotient = rng.range(2, 5 + static_cast<int>(5 * f));
                a = expr == "c ÷ a" ? divisor : quotient;
                b = expr == "c ÷ a" ? quotient : divisor;
                c = divisor * quotient;
            } else {
                a = rng.range(3, most / 2);
                b = rng.range(1, 9 + static_cast<int>(20 * f));
                c = rng.range(1, 9 + static_cast<int>(20 * f));
            }
            if (expr.find("a − b") != std::string::npos && b >= a)
                continue;
            const int v = evalStory(expr, a, b, c);
            if (v < 1 || v > (young ? most : 2 * most))
                continue;
            if (!seen.insert({a, b, expr.find('c') != std::string::npos ? c : 0}).second)
                continue;
            out.push_back({&s, a, b, c, v});
        }
    }
    return out;
}

// Grades 6 to 8: stories with temperatures below zero, percents, fractions of what is left,
// prices in dollars and cents, and rates; {N}, {M} and {P} as in the stories above.
struct Worked {
    std::string text;
    std::string expr; // the working, as the checker reads it
    double answer = 0;
    std::string why;
    std::vector<num::Miss> misses;
};

std::string d2(double v) {
    return num::text(v);
}

std::vector<Worked> middleProblems(const PackContext& pack, int d) {
    std::vector<Worked> out;
    const double f = std::clamp((kit::gradeOf(pack) - 6) / 1.5, 0.0, 1.0);
    switch (d) {
    case 1: // below zero
        for (int a = 2; a <= 9; ++a)
            for (int b = a + 3; b <= a + 14 + static_cast<int>(6 * f); b += 2) {
                const int v = a - b;
                out.push_back(
                    {"At noon the temperature was " + d2(a) +
                         " degrees. By midnight it had dropped " + d2(b) +
                         " degrees. What was the temperature at midnight, in degrees?",
                     d2(a) + " − " + d2(b),
                     double(v),
                     "Dropping " + d2(b) + " from " + d2(a) + " goes past zero: " + d2(a) + " − " +
                         d2(b) + " = " + d2(v) + ".",
                     {{double(b - a), "the temperature went below zero, so it is negative."},
                      {double(a + b), "that adds the drop instead of taking it away."},
                      {double(v - 1), ""}}});
            }
        break;
    case 2: // percent off
        for (int price : {20, 40, 60, 80, 120, 160, 200, 240})
            for (int pc : {10, 20, 25, 50, 75}) {
                const double off = price * pc / 100.0;
                const double v = price - off;
                out.push_back({"A game costs " + d2(price) + " dollars. It is on sale for " +
                                   d2(pc) + "% off. How many dollars does it cost on sale?",
                               d2(price) + " − " + d2(price) + " × " + d2(pc) + " ÷ 100",
                               v,
                               d2(pc) + "% of " + d2(price) + " is " + d2(off) +
                                   " dollars off, and " + d2(price) + " − " + d2(off) + " = " +
                                   d2(v) + ".",
                               {{off, "that is the money taken off, not the sale price."},
                                {double(price - pc),
                                 "that takes off " + d2(pc) + " dollars, not " + d2(pc) + "%."},
                                {price + off, "that adds the discount."}}});
            }
        break;
    case 3: // a fraction, then a fraction of the rest
        for (int a = 24; a <= 96 + static_cast<int>(48 * f); a += 12)
            for (const auto& [first, firstWords, second, secondWords] :
                 std::vector<std::tuple<int, std::string, int, std::string>>{
                     {4, "one fourth", 3, "one third"},
                     {3, "one third", 4, "one fourth"},
                     {2, "half", 3, "one third"},
                     {4, "one fourth", 2, "half"}}) {
                if (a % (first * second) != 0)
                    continue;
                const int rest = a - a / first;
                const int v = rest - rest / second;
                out.push_back(
                    {"{N} had " + d2(a) + " {T}. {P} gave " + firstWords +
                         " of them to {M}, then " + secondWords +
                         " of the rest to a friend. How many {T} does {N} have left?",
                     "(" + d2(a) + " − " + d2(a) + " ÷ " + d2(first) + ") − (" + d2(a) + " − " +
                         d2(a) + " ÷ " + d2(first) + ") ÷ " + d2(second),
                     double(v),
                     kit::capitalized(firstWords) + " of " + d2(a) + " is " + d2(a / first) +
                         ", which leaves " + d2(rest) + ". " + kit::capitalized(secondWords) +
                         " of " + d2(rest) + " is " + d2(rest / second) + ", which leaves " +
                         d2(v) + ".",
                     {{double(a - a / first - a / second),
                       "that takes " + secondWords + " of all " + d2(a) + ", not of the rest."},
                      {double(rest), "that stops after the first gift."},
                      {double(rest / second), "that is what the friend got, not what is left."}}});
            }
        break;
    case 4: // prices with cents
        for (double price : {0.75, 1.25, 1.5, 2.25, 2.5, 3.75, 4.5})
            for (int n = 2; n <= 6; ++n)
                for (int bill : {10, 20}) {
                    const double cost = price * n;
                    if (cost >= bill || cost < bill / 4.0)
                        continue;
                    const double v = bill - cost;
                    out.push_back({"{N} buys " + d2(n) + " notebooks at " + d2(price) +
                                       " dollars each and pays with a " + d2(bill) +
                                       " dollar bill. How many dollars of change does {N} get?",
                                   d2(bill) + " − " + d2(n) + " × " + d2(price),
                                   v,
                                   "The notebooks cost " + d2(n) + " × " + d2(price) + " = " +
                                       d2(cost) + " dollars, and " + d2(bill) + " − " + d2(cost) +
                                       " = " + d2(v) + ".",
                                   {{cost, "that is what the notebooks cost, not the change."},
                                    {bill - price, "that pays for one notebook only."},
                                    {num::tidy(v + 0.5), ""}}});
                }
        break;
    default: // rates, and a missing score for an average
        for (double cups : {1.5, 2.0, 2.5, 3.0})
            for (int batch : {6, 8, 12})
                for (int want : {3, 4, 9, 18, 20, 30}) {
                    if (want == batch)
                        continue;
                    const double v = cups / batch * want;
                    if (!num::isWhole(v * 8))
                        continue;
                    out.push_back({d2(cups) + " cups of flour make " + d2(batch) +
                                       " muffins. How many cups of flour make " + d2(want) +
                                       " muffins?",
                                   d2(cups) + " ÷ " + d2(batch) + " × " + d2(want),
                                   num::tidy(v),
                                   "One muffin needs " + d2(cups) + " ÷ " + d2(batch) +
                                       " cups, so " + d2(want) + " muffins need that times " +
                                       d2(want) + ", which is " + d2(v) + " cups.",
                                   {{cups + (want - batch), "that adds the extra muffins as if "
                                                            "they were cups."},
                                    {num::tidy(cups * want / 2), "that takes half a cup for each "
                                                                 "muffin."},
                                    {num::tidy(v * 2), "twice too much."}}});
                }
        for (int mean = 80; mean <= 90; mean += 5)
            for (int a : {72, 78, 85})
                for (int b : {81, 88, 94}) {
                    const int c = 3 * mean - a - b + 6;
                    const int v = 4 * mean - a - b - c;
                    if (v < 50 || v > 100)
                        continue;
                    out.push_back({"{N}'s scores on three tests were " + d2(a) + ", " + d2(b) +
                                       " and " + d2(c) +
                                       ". What score on one more test makes the average of all "
                                       "four " +
                                       d2(mean) + "?",
                                   d2(mean) + " × 4 − " + d2(a) + " − " + d2(b) + " − " + d2(c),
                                   double(v),
                                   "An average of " + d2(mean) + " over four tests means " +
                                       d2(mean) + " × 4 = " + d2(4 * mean) +
                                       " points in all. The three tests have " + d2(a + b + c) +
                                       ", so the fourth needs " + d2(4 * mean) + " − " +
                                       d2(a + b + c) + " = " + d2(v) + ".",
                                   {{double(mean), "that is the average, not the score needed."},
                                    {double(3 * mean - a - b - c + mean), "that aims at the "
                                                                          "average of three "
                                                                          "tests."},
                                    {double(v + 4), ""}}});
                }
        break;
    }
    return out;
}

class ArithmeticReasoning : public SectionGenerator {
public:
    std::string key() const override { return "arithmetic_reasoning"; }
    int version() const override { return 2; }

    SectionInfo info(const PackContext& pack) const override {
        if (!pack.reader)
            return {"Arithmetic Reasoning", Battery::verbal,
                    "Listen to the little story. Then choose the picture that shows the answer.",
                    "Understanding a spoken story problem and working out an amount."};
        return {"Arithmetic Reasoning", Battery::verbal,
                "Read the little story. Work out the answer, then choose it.",
                "Turning a word problem into the right calculation and solving it."};
    }

    Generated makeMiddle(const PackContext& pack, int d, std::uint64_t seed) const {
        std::vector<Worked> list = middleProblems(pack, d);
        const Worked& p = kit::pickCandidate(list, pack, key(), d, seed);
        Rng rng = kit::rngFor(seed, key());
        const auto people = rng.sample(static_cast<int>(kPeople.size()), 2);
        const Person& first = kPeople[people[0]];
        const Person& second = kPeople[people[1]];
        const std::string things = rng.pick(kReaderThings);
        const std::map<std::string, std::string> slots{{"{N}", first.name},
                                                       {"{M}", second.name},
                                                       {"{P}", kit::capitalized(first.he)},
                                                       {"{T}", things}};
        const std::vector<num::Miss> wrong =
            num::wrongChoices(p.answer, p.misses, pack.choices - 1, rng,
                              num::allowedFor(key(), pack, d), num::isWhole(p.answer) ? 1 : 0.5);
        Generated out;
        Item& item = out.item = kit::startItem(pack, key(), Battery::verbal, d, {"word problems"});
        item.stem.text = singularAfterOne(fill(p.text, slots));
        Json values;
        const std::string letter = kit::placeChoices(item, {num::text(p.answer), "", p.answer},
                                                     num::asChoices(wrong), rng, &values);
        const std::string trap = num::whyNot(wrong);
        item.explanation.text =
            kit::explain(fill(p.why, slots) + (trap.empty() ? "" : " " + trap), letter);
        item.extra["rule"] =
            kit::numberRuleFor(item, p.expr, {}, {{"values", values}, {"answerValue", p.answer}});
        return out;
    }

    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const int d = std::clamp(difficulty, 1, 5);
        if (pack.reader && difficulty::familyOf(pack) == difficulty::Family::middle)
            return makeMiddle(pack, d, seed);
        std::vector<Problem> list = candidates(pack, d);
        const Problem& p = kit::pickCandidate(list, pack, key(), d, seed);
        Rng rng = kit::rngFor(seed, key());
        const auto people = rng.sample(static_cast<int>(kPeople.size()), 2);
        const Person& first = kPeople[people[0]];
        const Person& second = kPeople[people[1]];
        const Thing& thing = rng.pick(kThings);
        const std::string things = pack.reader ? rng.pick(kReaderThings) : thing.many;
        std::map<std::string, std::string> slots{
            {"{N}", first.name}, {"{M}", second.name}, {"{P}", kit::capitalized(first.he)},
            {"{T}", things},     {"{a}", n(p.a)},      {"{b}", n(p.b)},
            {"{c}", n(p.c)}};
        const std::string story = singularAfterOne(fill(p.story->text, slots));

        const std::string working = withNumbers(p.story->expr, p.a, p.b, p.c);
        std::vector<int> near{
            p.answer + 1, p.answer - 1,   p.a + p.b,     p.a > p.b ? p.a - p.b : p.b - p.a,
            p.a,          p.answer + p.b, p.answer - p.b};
        const std::vector<int> wrong =
            kit::numberDistractors(p.answer, near, pack.choices - 1, rng, 1);

        Generated out;
        Item& item = out.item = kit::startItem(pack, key(), Battery::verbal, d, {"word problems"});
        item.stem.text = story;
        Json values;
        std::string letter;
        if (pack.reader) {
            letter = kit::placeChoices(item, {n(p.answer), "", p.answer},
                                       kit::asNumberChoices(wrong), rng, &values);
        } else {
            item.extra["layout"] = {{"type", "listen"}};
            const kit::ChoiceSpec right =
                kit::countChoices(thing.object, {p.answer}, out.pictures).front();
            letter = kit::placeChoices(
                item, right, kit::countChoices(thing.object, wrong, out.pictures), rng, &values);
        }
        item.explanation.text = kit::explain(
            fill(p.story->why, slots) + " " + working + " = " + n(p.answer) + ".", letter);
        // The checker reads the working with brackets, whatever order it works in.
        const std::string ruleExpr = std::string(p.story->expr) == "a × b − c"
                                         ? "(" + n(p.a) + " × " + n(p.b) + ") − " + n(p.c)
                                         : working;
        item.extra["rule"] =
            kit::numberRuleFor(item, ruleExpr, {}, {{"values", values}, {"answerValue", p.answer}});
        return out;
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makeArithmeticReasoningGenerator() {
    return std::make_unique<ArithmeticReasoning>();
}

} // namespace qv::gen
