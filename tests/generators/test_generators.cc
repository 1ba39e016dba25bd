// The verbal and quantitative section generators: determinism, variety, one right answer.
#include "content_model/generators/antonyms.h"
#include "content_model/generators/arithmetic_reasoning.h"
#include "content_model/generators/aural_reasoning.h"
#include "content_model/generators/difficulty_model.h"
#include "content_model/generators/following_directions.h"
#include "content_model/generators/inference.h"
#include "content_model/generators/logical_selection.h"
#include "content_model/generators/number_analogies.h"
#include "content_model/generators/number_matrix.h"
#include "content_model/generators/number_puzzles.h"
#include "content_model/generators/number_series.h"
#include "content_model/generators/numeric_inference.h"
#include "content_model/generators/objects.h"
#include "content_model/generators/section_kit.h"
#include "content_model/generators/sentence_arrangement.h"
#include "content_model/generators/sentence_completion.h"
#include "content_model/generators/verbal_analogies.h"
#include "content_model/generators/verbal_classification.h"
#include "content_model/generators/word_letter_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>

namespace qv::gen {
namespace {

// One parameter of the Generators suite: a generator key, the test it serves and the level to
// build for. allCases lists them all.
struct Case {
    std::string key;
    TestId test;
    std::string level;
};

// Returns a new generator from the factory map, or nullptr when the key is unknown. Each test
// asserts on that null before using it. The map is static, so it is built once and shared by every
// test.
std::unique_ptr<SectionGenerator> generatorNamed(const std::string& key) {
    static const std::map<std::string, std::function<std::unique_ptr<SectionGenerator>()>> made{
        {"antonyms", makeAntonymsGenerator},
        {"number_series", makeNumberSeriesGenerator},
        {"number_analogies", makeNumberAnalogiesGenerator},
        {"number_puzzles", makeNumberPuzzlesGenerator},
        {"numeric_inference", makeNumericInferenceGenerator},
        {"number_matrix", makeNumberMatrixGenerator},
        {"arithmetic_reasoning", makeArithmeticReasoningGenerator},
        {"verbal_analogies", makeVerbalAnalogiesGenerator},
        {"verbal_classification", makeVerbalClassificationGenerator},
        {"sentence_completion", makeSentenceCompletionGenerator},
        {"sentence_arrangement", makeSentenceArrangementGenerator},
        {"logical_selection", makeLogicalSelectionGenerator},
        {"word_letter_matrix", makeWordLetterMatrixGenerator},
        {"inference", makeInferenceGenerator},
        {"following_directions", makeFollowingDirectionsGenerator},
        {"aural_reasoning", makeAuralReasoningGenerator},
    };
    auto it = made.find(key);
    return it == made.end() ? nullptr : it->second();
}

// googletest calls this to print a Case in failure messages and test listings, as the key, the
// test's name and the level.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.key << " " << nameOf(c.test) << " " << c.level;
}

// Non-readers are levels "5/6", "7" and "8", and OLSAT levels "A", "B" and "C"; every other level
// is a reader. Non-readers get 4 choices on OLSAT and 3 elsewhere, and readers always get 5. For
// example, olsat "E" gives a reader with 5 choices, and cogat "7" gives a non-reader with 3.
PackContext packFor(TestId test, const std::string& level) {
    PackContext p;
    p.test = test;
    p.level = level;
    const bool young = level == "5/6" || level == "7" || level == "8" || level == "A" ||
                       level == "B" || level == "C";
    p.reader = !young;
    p.choices = young ? (test == TestId::olsat ? 4 : 3) : (test == TestId::olsat ? 5 : 5);
    return p;
}

// Builds the full cross product of the listed keys and levels for each test. The parameterized
// suite and the registry test both use this list, so every key named here must be registered and
// must build at every level it is paired with.
std::vector<Case> allCases() {
    std::vector<Case> cases;
    auto add = [&](const std::vector<std::string>& keys, TestId test,
                   const std::vector<std::string>& levels) {
        for (const auto& k : keys)
            for (const auto& l : levels)
                cases.push_back({k, test, l});
    };
    const std::vector<std::string> young{"5/6", "7", "8"};
    const std::vector<std::string> readers{"9", "10", "11", "12", "13/14"};
    const std::vector<std::string> olsatYoung{"A", "B", "C"};
    const std::vector<std::string> olsatReaders{"D", "E", "F"};
    const std::vector<std::string> cogatNumbers{"number_series", "number_analogies",
                                                "number_puzzles"};
    add(cogatNumbers, TestId::cogat, young);
    add(cogatNumbers, TestId::cogat, readers);
    add(cogatNumbers, TestId::ccat, {"8", "11"});
    add({"sentence_completion"}, TestId::cogat, young);
    add({"verbal_analogies", "sentence_completion", "verbal_classification"}, TestId::cogat,
        readers);
    add({"verbal_analogies", "verbal_classification"}, TestId::ccat, {"10"});
    add({"following_directions", "aural_reasoning", "arithmetic_reasoning"}, TestId::olsat,
        olsatYoung);
    add({"antonyms", "sentence_completion", "sentence_arrangement", "arithmetic_reasoning",
         "logical_selection", "word_letter_matrix", "verbal_analogies", "verbal_classification",
         "number_series", "numeric_inference", "number_matrix"},
        TestId::olsat, olsatReaders);
    add({"inference"}, TestId::olsat, {"E", "F"});
    return cases;
}

// What makes two items the same question: the stem, its pictures and the rule (without the
// wrong choices), so the same question with other wrong choices or another thing to count is
// still the same question.
std::string questionOf(const Item& item) {
    // The stem text, then the number of layout cells (not the cells themselves), then the rule
    // without "values". Erasing "values" makes two items with the same stem and rule but different
    // wrong choices produce the same key.
    std::string q = item.stem.text.value_or("") + "|";
    if (item.extra.contains("layout") && item.extra["layout"].contains("cells"))
        q += std::to_string(item.extra["layout"]["cells"].size());
    Json rule = item.extra.value("rule", Json::object());
    rule.erase("values");
    return q + "|" + rule.dump();
}

// Joins text and image with a separator, so the set in the choice test catches two choices that
// show the same thing in the same way.
std::string choiceContent(const Choice& c) {
    return c.text.value_or("") + "|" + c.image.value_or("");
}

// Evaluates + − × ÷ and brackets (also - * /) over whole and decimal numbers.
class Expr {
public:
    // Turns the Unicode signs into ASCII operators and drops spaces before parsing. For example,
    // "3 × (4 − 1)" becomes "3*(4-1)". Each search restarts from the beginning, because a
    // replacement shortens the string.
    explicit Expr(std::string text) {
        auto swap = [&](const std::string& from, char to) {
            for (auto at = text.find(from); at != std::string::npos; at = text.find(from))
                text.replace(at, from.size(), std::string(1, to));
        };
        swap("×", '*');
        swap("÷", '/');
        swap("−", '-');
        for (char ch : text)
            if (ch != ' ')
                s_ += ch;
    }
    // Parses the whole text with the usual precedence. It then requires that every character was
    // read, so any trailing text the parser could not use fails the test instead of being silently
    // dropped.
    double value() {
        double v = sum();
        EXPECT_EQ(at_, s_.size()) << "unread expression text: " << s_;
        return v;
    }

private:
    // Adds and subtracts products from left to right, so "8-3-2" gives (8-3)-2 = 3.
    double sum() {
        double v = product();
        while (at_ < s_.size() && (s_[at_] == '+' || s_[at_] == '-'))
            v = s_[at_++] == '+' ? v + product() : v - product();
        return v;
    }
    // Applies * and / before + and -, because sum() calls this for each operand. So "2+3*4" gives
    // 14.
    double product() {
        double v = atom();
        while (at_ < s_.size() && (s_[at_] == '*' || s_[at_] == '/'))
            v = s_[at_++] == '*' ? v * atom() : v / atom();
        return v;
    }
    // An atom is a bracketed sum, a unary minus applied to an atom, or a number. So "-(2+1)" gives
    // -3 and "--2" gives 2.
    double atom() {
        if (at_ < s_.size() && s_[at_] == '(') {
            ++at_;
            double v = sum();
            // Steps over the closing bracket.
            ++at_;
            return v;
        }
        if (at_ < s_.size() && s_[at_] == '-') {
            ++at_;
            return -atom();
        }
        std::size_t used = 0;
        // std::stod reads whole and decimal numbers and reports how many characters it used. When
        // no number starts at this point it throws, which fails the test.
        double v = std::stod(s_.substr(at_), &used);
        at_ += used;
        return v;
    }
    std::string s_;
    std::size_t at_ = 0;
};

// Compares with an absolute tolerance, so 0.1 + 0.2 counts as equal to 0.3.
bool sameNumber(double a, double b) {
    return std::abs(a - b) < 1e-9;
}

// A number as a choice writes it: "12", "−3", "2.5", dollars and cents "8.30", or a fraction
// "5⁄12".
std::optional<double> readShown(const std::string& text) {
    // An optional Unicode minus sign, then digits, then an optional decimal part. regex_match must
    // cover the whole text, so "$8.30" and "12 apples" are not read.
    static const std::regex number("(\u2212)?(\\d+)(\\.\\d+)?");
    // Digits on both sides of the Unicode fraction slash. For example, "5⁄12" reads as 5 / 12 ≈
    // 0.4167.
    static const std::regex fraction("(\\d+)\u2044(\\d+)");
    std::smatch m;
    if (std::regex_match(text, m, fraction))
        return std::stod(m[1].str()) / std::stod(m[2].str());
    if (!std::regex_match(text, m, number))
        return std::nullopt;
    // At most three decimal places.
    if (m[3].matched && m[3].length() > 4)
        return std::nullopt;
    // Reads the digits without the sign and negates the result afterwards, so "−2.5" gives -2.5.
    const double v = std::stod(m[2].str() + m[3].str());
    return m[1].matched ? -v : v;
}

// An empty list gives false, so no family can match on steps it does not have.
bool allSame(const std::vector<double>& v) {
    for (double x : v)
        if (!sameNumber(x, v.front()))
            return false;
    return !v.empty();
}

// Every family of series that pack checking knows, tried on all the terms; each family that
// fits gives its next term. A fair series has exactly one next term over all fitting families.
std::set<double> seriesNexts(const std::vector<double>& t) {
    std::set<double> nexts;
    const std::size_t n = t.size();
    // Fewer than three terms fit no family. The empty set then fails the single-answer check in
    // expectedValue.
    if (n < 3)
        return nexts;
    // d holds the steps between neighbouring terms, second holds the steps between those steps,
    // and ratio holds each term divided by the one before.
    std::vector<double> d, second, ratio;
    for (std::size_t i = 1; i < n; ++i)
        d.push_back(t[i] - t[i - 1]);
    for (std::size_t i = 1; i < d.size(); ++i)
        second.push_back(d[i] - d[i - 1]);
    // Ratios are collected only up to the first zero term. After that the ratio family is ruled
    // out.
    bool ratioOk = true;
    for (std::size_t i = 1; i < n; ++i) {
        ratioOk = ratioOk && !sameNumber(t[i - 1], 0);
        if (ratioOk)
            ratio.push_back(t[i] / t[i - 1]);
    }
    // Constant step, for example 2, 5, 8 → 11.
    if (allSame(d))
        nexts.insert(t.back() + d.front());
    // Constant ratio, for example 3, 6, 12 → 24. A ratio of 1 is left out because that series is
    // constant and the step family already covers it.
    if (ratioOk && allSame(ratio) && !sameNumber(ratio.front(), 1))
        nexts.insert(t.back() * ratio.front());
    // Constant nonzero second step. This needs at least four terms so that second has two entries.
    // For example, 1, 2, 4, 7 has steps 1, 2, 3, so the next term is 7 + 3 + 1 = 11.
    if (second.size() >= 2 && allSame(second) && !sameNumber(second.front(), 0))
        nexts.insert(t.back() + d.back() + second.front());
    if (n >= 4) {
        // Two steps taking turns. The next step repeats the one two places back, d[d.size()-2].
        // For example, 1, 3, 4, 6 has steps 2, 1, 2, so the next term is 6 + 1 = 7.
        bool turns = !sameNumber(d[0], d[1]);
        for (std::size_t i = 2; i < d.size(); ++i)
            turns = turns && sameNumber(d[i], d[i - 2]);
        if (turns)
            nexts.insert(t.back() + d[d.size() - 2]);
        // Each term is the sum of the two before it, for example 1, 1, 2, 3 → 5.
        bool fib = true;
        for (std::size_t i = 2; i < n; ++i)
            fib = fib && sameNumber(t[i], t[i - 1] + t[i - 2]);
        if (fib)
            nexts.insert(t[n - 1] + t[n - 2]);
        // Times m then add c: the step between terms is itself multiplied by m each time, so
        // m is the ratio of steps, and c what is left of a term after the times.
        bool stepsScale = !allSame(d) && !sameNumber(d[0], 0);
        // For example, 1, 3, 7, 15 has steps 2, 4, 8, so m = 2 and c = 3 − 2·1 = 1, giving 15·2 +
        // 1 = 31. The conditions m ≠ 1 and c ≠ 0 leave out the step and ratio families already
        // tried.
        const double m = stepsScale ? d[1] / d[0] : 0;
        for (std::size_t i = 1; stepsScale && i < d.size(); ++i)
            stepsScale = !sameNumber(d[i - 1], 0) && sameNumber(d[i], d[i - 1] * m);
        const double c = t[1] - m * t[0];
        if (stepsScale && !sameNumber(m, 1) && !sameNumber(c, 0))
            nexts.insert(t.back() * m + c);
    }
    if (n >= 5) {
        // Two operations taking turns, each a times or an add, read off the first two steps.
        for (bool evenTimes : {false, true})
            for (bool oddTimes : {false, true}) {
                if (!evenTimes && !oddTimes)
                    continue; // two adds in turn is the "turns" family above
                auto stepOf = [&](std::size_t i, bool times) {
                    return times ? t[i + 1] / t[i] : t[i + 1] - t[i];
                };
                // A times step cannot be read off a zero term, so that combination is skipped.
                if ((evenTimes && sameNumber(t[0], 0)) || (oddTimes && sameNumber(t[1], 0)))
                    continue;
                // pe is read from t0 to t1 and po from t1 to t2; the loop then checks every step.
                // For example, 2, 4, 7, 14, 17 with times on even steps and add on odd steps gives
                // pe = 2 and po = 3, and the next term is 17·2 = 34.
                const double pe = stepOf(0, evenTimes), po = stepOf(1, oddTimes);
                auto apply = [&](std::size_t i, double v) {
                    const bool times = i % 2 == 0 ? evenTimes : oddTimes;
                    const double p = i % 2 == 0 ? pe : po;
                    return times ? v * p : v + p;
                };
                bool fits = true;
                for (std::size_t i = 0; fits && i + 1 < n; ++i)
                    fits = sameNumber(t[i + 1], apply(i, t[i]));
                if (fits)
                    nexts.insert(apply(n - 1, t[n - 1]));
            }
    }
    // Two step-series interleaved: the terms at even positions and the terms at odd positions each
    // step by a constant. For example, 1, 10, 3, 20, 5 gives 20 + 10 = 30, because the next term
    // (index 5) falls on the odd positions. This is skipped when all steps are equal, since the
    // plain step family already gives that answer.
    if (n >= 5 && !allSame(d)) {
        std::vector<double> evenSteps, oddSteps;
        for (std::size_t i = 2; i < n; ++i)
            (i % 2 ? oddSteps : evenSteps).push_back(t[i] - t[i - 2]);
        if (allSame(evenSteps) && allSame(oddSteps))
            nexts.insert(t[n - 2] + (n % 2 == 0 ? evenSteps.front() : oddSteps.front()));
    }
    return nexts;
}

// The missing last cell of a number grid by every row rule pack checking knows.
std::set<double> gridAnswers(const Json& rows) {
    std::vector<std::vector<double>> full;
    std::vector<double> open;
    // The row whose last cell is null is the open row, and its other cells are kept as its values.
    // Every other row must be complete. full[0] is read below, so at least one complete row is
    // required.
    for (const auto& r : rows) {
        if (r.back().is_null())
            for (std::size_t c = 0; c + 1 < r.size(); ++c)
                open.push_back(r[c].get<double>());
        else
            full.push_back(r.get<std::vector<double>>());
    }
    std::set<double> answers;
    auto everyRow = [&](auto rowOk) {
        for (const auto& r : full)
            if (!rowOk(r))
                return false;
        return true;
    };
    auto sumOf = [](const std::vector<double>& v, std::size_t count) {
        double s = 0;
        for (std::size_t i = 0; i < count; ++i)
            s += v[i];
        return s;
    };
    auto productOf = [](const std::vector<double>& v, std::size_t count) {
        double s = 1;
        for (std::size_t i = 0; i < count; ++i)
            s *= v[i];
        return s;
    };
    // For example, rows [1,2,3], [4,5,9], [2,6,null] fit only the sum rule, since 1 + 2 = 3 and 4
    // + 5 = 9, giving {8}. The product, step and equal-total rules each fail on some row.
    if (everyRow([&](const auto& r) { return sameNumber(r.back(), sumOf(r, r.size() - 1)); }))
        answers.insert(sumOf(open, open.size()));
    if (everyRow([&](const auto& r) { return sameNumber(r.back(), productOf(r, r.size() - 1)); }))
        answers.insert(productOf(open, open.size()));
    // The row step is taken from the first two cells of the first complete row, and every row,
    // including ones in other places, must step by that same amount.
    const double step = full[0][1] - full[0][0];
    if (everyRow([&](const auto& r) {
            for (std::size_t c = 1; c < r.size(); ++c)
                if (!sameNumber(r[c] - r[c - 1], step))
                    return false;
            return true;
        }))
        answers.insert(open.back() + step);
    // Requires every complete row to have the same total as the first one. This rule applies only
    // with three or more rows.
    const double total = sumOf(full[0], full[0].size());
    if (rows.size() >= 3 &&
        everyRow([&](const auto& r) { return sameNumber(sumOf(r, r.size()), total); }))
        answers.insert(total - sumOf(open, open.size()));
    return answers;
}

// The missing last cell of a grid that follows one rule the whole grid through, worked out
// from the recorded rule's kind and the cells shown. Null for a kind these tests do not know.
Json twoRuleAnswer(const Json& rule) {
    // The grid is read as three rows with the missing cell at rows[2][2]. a and b are the first
    // two cells of the bottom row, and t0 and t2 are the first and third cells of the top row. For
    // example, "own step" with a = 3 and b = 5 gives 7, and "own factor" with 2 and 6 gives 18.
    const std::string kind = rule.at("across");
    const Json& rows = rule.at("rows");
    const double a = rows[2][0].get<double>(), b = rows[2][1].get<double>();
    const double t0 = rows[0][0].get<double>(), t2 = rows[0][2].get<double>();
    if (kind == "own step")
        return Json(b + (b - a));
    if (kind == "own factor")
        return Json(b * b / a);
    // Top right times middle right.
    if (kind == "down product")
        return Json(t2 * rows[1][2].get<double>());
    // The bottom row equals the top row shifted by a − t0, so its last cell is t2 plus that shift.
    if (kind == "shift")
        return Json(t2 + (a - t0));
    if (kind == "scale")
        return Json(t2 * a / t0);
    if (kind == "chain")
        return Json(rule.at("times").get<double>() * b + rule.at("plus").get<double>());
    if (kind == "product plus")
        return Json(a * b + rule.at("plus").get<double>());
    return Json();
}

// The value of the right choice as the rule alone says it (text or number), or null when the
// rule is of a kind these tests do not work out.
Json expectedValue(const Json& rule) {
    // A word rule is checked against its "key" exactly, and a number rule by evaluating its
    // "expr". Series and matrix rules must yield exactly one answer. If they yield several, the
    // smallest is returned, but only after the expectation has already failed.
    const std::string kind = rule.at("kind");
    if (kind == "word")
        return rule.at("key");
    if (kind == "number")
        return Expr(rule.at("expr").get<std::string>()).value();
    if (kind == "series") {
        const auto terms = rule.at("terms").get<std::vector<double>>();
        const auto nexts = seriesNexts(terms);
        EXPECT_EQ(nexts.size(), 1u)
            << "the series fits rules with different next terms: " << rule.dump();
        return nexts.empty() ? Json() : Json(*nexts.begin());
    }
    if (kind == "grid2" || kind == "grid")
        return twoRuleAnswer(rule);
    if (kind == "matrix") {
        const auto answers = gridAnswers(rule.at("rows"));
        EXPECT_EQ(answers.size(), 1u)
            << "the grid fits rules with different answers: " << rule.dump();
        return answers.empty() ? Json() : Json(*answers.begin());
    }
    return Json();
}

// Numbers compare with the tolerance, so 8 and 8.0 match. Other values compare as JSON, so the
// text "8" never matches the number 8.
bool sameValue(const Json& a, const Json& b) {
    if (a.is_number() && b.is_number())
        return sameNumber(a.get<double>(), b.get<double>());
    return a == b;
}

// Each test below runs once for every Case from allCases.
class Generators : public ::testing::TestWithParam<Case> {};

// Across difficulties 1 to 5 and three seeds, making the same item twice must give the same item
// JSON and the same pictures, compared name by name and drawing by drawing, in order.
TEST_P(Generators, SameSeedGivesSameItem) {
    const Case& c = GetParam();
    auto gen = generatorNamed(c.key);
    ASSERT_TRUE(gen);
    const PackContext pack = packFor(c.test, c.level);
    for (int d = 1; d <= 5; ++d)
        for (std::uint64_t seed : {0ULL, 7ULL, 123456789ULL}) {
            Generated a = gen->make(pack, d, seed);
            Generated b = gen->make(pack, d, seed);
            EXPECT_EQ(a.item.toJson(), b.item.toJson());
            ASSERT_EQ(a.pictures.size(), b.pictures.size());
            for (std::size_t i = 0; i < a.pictures.size(); ++i) {
                EXPECT_EQ(a.pictures[i].name, b.pictures[i].name);
                EXPECT_EQ(a.pictures[i].drawing, b.pictures[i].drawing);
            }
        }
}

// Takes 40 seeds at each difficulty. Each difficulty must give at least 8 distinct questions, the
// five difficulties together at least 60, and no question may appear at two difficulties.
TEST_P(Generators, EnoughDistinctQuestionsAtEveryDifficulty) {
    const Case& c = GetParam();
    auto gen = generatorNamed(c.key);
    ASSERT_TRUE(gen);
    const PackContext pack = packFor(c.test, c.level);
    std::map<std::string, int> difficultyOf;
    for (int d = 1; d <= 5; ++d) {
        std::set<std::string> here;
        for (std::uint64_t seed = 0; seed < 40; ++seed) {
            const Item item = gen->make(pack, d, seed).item;
            const std::string q = questionOf(item);
            here.insert(q);
            // emplace keeps the difficulty where a question was first seen, so meeting it again at
            // a different difficulty fails the expectation.
            auto [it, fresh] = difficultyOf.emplace(q, d);
            EXPECT_EQ(it->second, d) << c.key << " " << c.level << ": the same question at two "
                                     << "difficulties: " << q;
        }
        EXPECT_GE(here.size(), 8u) << c.key << " " << c.level << " difficulty " << d;
    }
    EXPECT_GE(difficultyOf.size(), 60u) << c.key << " " << c.level;
}

// Checks 150 items per case: the form of each choice, every picture, where the answer falls, and
// that the rule's worked-out value matches exactly one choice.
TEST_P(Generators, ExactlyOneChoiceFitsTheRule) {
    const Case& c = GetParam();
    auto gen = generatorNamed(c.key);
    ASSERT_TRUE(gen);
    const PackContext pack = packFor(c.test, c.level);
    std::map<std::string, int> answerCounts;
    for (int d = 1; d <= 5; ++d)
        for (std::uint64_t seed = 0; seed < 30; ++seed) {
            const Generated g = gen->make(pack, d, seed);
            const Item& item = g.item;
            SCOPED_TRACE(c.key + " " + c.level + " d" + std::to_string(d) + " seed " +
                         std::to_string(seed) + ": " + item.stem.text.value_or(""));
            EXPECT_EQ(item.subtest, c.key);
            EXPECT_EQ(item.difficulty, d);
            // This is an assertion so that the loops below can index choices and values in step
            // without running out.
            ASSERT_EQ(item.choices.size(), static_cast<std::size_t>(pack.choices));
            std::set<std::string> contents;
            for (std::size_t i = 0; i < item.choices.size(); ++i) {
                EXPECT_EQ(item.choices[i].id, kit::letter(i));
                EXPECT_TRUE(item.choices[i].text || item.choices[i].image);
                contents.insert(choiceContent(item.choices[i]));
                if (item.choices[i].image) {
                    bool drawn = false;
                    for (const auto& p : g.pictures)
                        drawn = drawn || p.name == *item.choices[i].image;
                    // A choice picture must either be drawn among the generated pictures or name a
                    // library object under "obj/".
                    EXPECT_TRUE(drawn || item.choices[i].image->rfind("obj/", 0) == 0)
                        << "choice picture without a drawing: " << *item.choices[i].image;
                }
            }
            EXPECT_EQ(contents.size(), item.choices.size()) << "two choices look the same";
            // Each object part inside a drawing must name an object that exists in the object
            // library.
            for (const auto& p : g.pictures)
                for (const auto& part : p.drawing.value("items", Json::array()))
                    if (part.value("k", "") == "obj") {
                        EXPECT_TRUE(objectNamed(part.value("name", "")))
                            << "no such object: " << part.dump();
                    }
            // Tallies how often each answer letter comes up, for the final check that the answer
            // appears in every position.
            answerCounts[item.answer]++;

            ASSERT_TRUE(item.extra.contains("rule"));
            const Json& rule = item.extra["rule"];
            // A null value means the rule is of a kind these tests do not work out, so the item
            // cannot be checked and the test fails.
            const Json want = expectedValue(rule);
            ASSERT_FALSE(want.is_null()) << rule.dump();
            ASSERT_TRUE(rule.contains("values")) << rule.dump();
            const Json& values = rule["values"];
            // values[i] is the value of choice i, so the two lists must have the same length.
            ASSERT_EQ(values.size(), item.choices.size());
            int fits = 0;
            for (std::size_t i = 0; i < values.size(); ++i) {
                // Exactly one value may equal the worked-out answer, and that choice must be the
                // answer letter.
                if (sameValue(values[i], want)) {
                    ++fits;
                    EXPECT_EQ(item.choices[i].id, item.answer) << rule.dump();
                }
                // A choice with text shows its value.
                if (item.choices[i].text && values[i].is_string()) {
                    EXPECT_EQ(*item.choices[i].text, values[i].get<std::string>());
                }
                // A number shown as text must read back to its value. For example, "−3" must read
                // as −3.
                if (item.choices[i].text && values[i].is_number()) {
                    const auto read = readShown(*item.choices[i].text);
                    ASSERT_TRUE(read) << *item.choices[i].text;
                    EXPECT_NEAR(*read, values[i].get<double>(), 1e-9) << *item.choices[i].text;
                }
            }
            EXPECT_EQ(fits, 1) << rule.dump();
            // The explanation must end with " That is answer X." and have at least one character
            // before the space. For answer c, the suffix is 17 characters, so the explanation
            // needs at least 19.
            const std::string suffix = "That is answer " + item.answer + ".";
            const std::string why = item.explanation.text.value_or("");
            ASSERT_GE(why.size(), suffix.size() + 2);
            EXPECT_EQ(why.substr(why.size() - suffix.size()), suffix);
            EXPECT_EQ(why[why.size() - suffix.size() - 1], ' ');
        }
    // The right answer lands in every position.
    EXPECT_EQ(answerCounts.size(), static_cast<std::size_t>(pack.choices)) << c.key;
}

// Every key in allCases must be registered under that same key, and its info must have a name and
// directions. Its battery must match at both the info level and the item level.
TEST(GeneratorRegistry, EverySectionIsRegistered) {
    for (const auto& c : allCases()) {
        const SectionGenerator* g = generatorFor(c.key);
        ASSERT_NE(g, nullptr) << c.key;
        EXPECT_EQ(g->key(), c.key);
        const SectionInfo info = g->info(packFor(c.test, c.level));
        EXPECT_FALSE(info.name.empty());
        EXPECT_FALSE(info.directions.empty());
        const bool numbers = c.key == "number_series" || c.key == "number_analogies" ||
                             c.key == "number_puzzles" || c.key == "numeric_inference" ||
                             c.key == "number_matrix";
        // Number keys are nonverbal on OLSAT and quantitative elsewhere, and every other key is
        // verbal. For example, number_series gives nonverbal under olsat and quantitative under
        // cogat, while antonyms is always verbal.
        const Battery want = !numbers                  ? Battery::verbal
                             : c.test == TestId::olsat ? Battery::nonverbal
                                                       : Battery::quantitative;
        EXPECT_EQ(info.battery, want) << c.key << " " << c.level;
        EXPECT_EQ(g->make(packFor(c.test, c.level), 3, 1).item.battery, want) << c.key;
    }
}

// Difficulty 5 of a level asks about other, harder categories than difficulty 1, not the same
// fruits and clothes again.
TEST(VerbalClassification, HardestDifficultyUsesOtherCategoriesThanTheEasiest) {
    // At each of three levels, collects the rule's category over 40 seeds at difficulty 1 and at
    // difficulty 5. The two sets must not share any category.
    auto gen = makeVerbalClassificationGenerator();
    for (const auto& [test, level] : std::vector<std::pair<TestId, std::string>>{
             {TestId::cogat, "9"}, {TestId::ccat, "10"}, {TestId::olsat, "F"}}) {
        std::map<int, std::set<std::string>> categories;
        for (int d : {1, 5})
            for (std::uint64_t seed = 0; seed < 40; ++seed)
                categories[d].insert(
                    gen->make(packFor(test, level), d, seed).item.extra["rule"]["category"]);
        for (const auto& c : categories[5])
            EXPECT_FALSE(categories[1].count(c))
                << level << ": " << c << " at difficulties 1 and 5";
    }
}

// The top of each family asks for what its row names: analogies only of the relation kinds the
// row lists (no sounds, babies or homes for grades 6-8), sentences of two blanks with pairs of
// words at grades 6-8 difficulty 5, and elsewhere a clue joined by a signal word when the row
// allows no plain sentence.
TEST(VerbalRows, ItemsTakeTheFormsTheirRowsAllow) {
    auto analogies = makeVerbalAnalogiesGenerator();
    auto sentences = makeSentenceCompletionGenerator();
    for (const auto& [test, level] :
         std::vector<std::pair<TestId, std::string>>{{TestId::cogat, "9"},
                                                     {TestId::cogat, "11"},
                                                     {TestId::olsat, "E"},
                                                     {TestId::cogat, "12"},
                                                     {TestId::cogat, "13/14"},
                                                     {TestId::olsat, "F"}}) {
        const PackContext pack = packFor(test, level);
        for (int d = 1; d <= 5; ++d) {
            // The bounds for a family and difficulty list the forms allowed there: relation kinds
            // for analogies, and sentence shapes for completion.
            const auto* va = difficulty::boundsFor("verbal_analogies", pack, d);
            const auto* sc = difficulty::boundsFor("sentence_completion", pack, d);
            ASSERT_TRUE(va && sc) << level << " d" << d;
            auto listed = [](const difficulty::Bounds* b, const std::string& f) {
                return std::find(b->forms.begin(), b->forms.end(), f) != b->forms.end();
            };
            for (std::uint64_t seed = 0; seed < 25; ++seed) {
                const Item a = analogies->make(pack, d, seed).item;
                const std::string kind = a.extra["rule"]["relation"];
                EXPECT_TRUE(listed(va, kind)) << level << " d" << d << ": " << kind;
                // Only middle-family packs rule out the sound, baby and home relations.
                if (difficulty::familyOf(pack) == difficulty::Family::middle) {
                    EXPECT_TRUE(kind != "sound_of" && kind != "baby_of" && kind != "lives_in")
                        << level << " d" << d << ": " << *a.stem.text;
                }
                const Item s = sentences->make(pack, d, seed).item;
                const std::string stem = *s.stem.text;
                // A stem has two blanks exactly when the first and last "___" are found at
                // different positions. A single blank is found at the same position both ways.
                const bool two = stem.find("___") != stem.rfind("___");
                EXPECT_EQ(two, listed(sc, "two_blank")) << level << " d" << d << ": " << stem;
                // Choices for two blanks join a pair of words with an ellipsis, and choices for
                // one blank never contain one.
                for (const auto& c : s.choices)
                    EXPECT_EQ(c.text->find("\u2026") != std::string::npos, two) << *c.text;
                // When plain sentences are not allowed, a one-blank stem must contain a signal
                // word. The fragments leave off the first letter so that both "Because" and
                // "because" match.
                if (!listed(sc, "plain") && !two) {
                    bool signal = false;
                    for (const char* w :
                         {"ecause", "ince", "lthough", "hough", "nlike", "espite", ", but", ", so",
                          "ather than", "nstead of", "even when", ", yet"})
                        signal = signal || stem.find(w) != std::string::npos;
                    EXPECT_TRUE(signal) << level << " d" << d << ": " << stem;
                }
            }
        }
    }
}

// A group by what things are for holds things of that use only: the things you eat are foods,
// not the spoon you eat them with or the mouth.
TEST(ObjectLibrary, UseGroupsHoldOneKindOfThing) {
    // Objects whose use is not listed here are not checked. Each listed use allows only the
    // categories given, so an eating tool filed under "eat" fails.
    const std::map<std::string, std::set<std::string>> kindsOf{
        {"eat", {"fruit", "vegetable", "food"}},
        {"eat_with", {"kitchen"}},
        {"wear", {"clothing"}},
        {"music", {"instrument"}}};
    for (const auto& o : objectLibrary())
        if (auto it = kindsOf.find(o.use); it != kindsOf.end()) {
            EXPECT_TRUE(it->second.count(o.category))
                << o.name << " (" << o.category << ") is among the things to " << o.use;
        }
}

// Test names are built from the key, the test's name and the level, with every non-alphanumeric
// character turned into an underscore, so "5/6" becomes "5_6". The cast to unsigned char keeps
// isalnum defined for bytes above 127.
INSTANTIATE_TEST_SUITE_P(AllSections, Generators, ::testing::ValuesIn(allCases()),
                         [](const auto& info) {
                             std::string name = info.param.key + "_" + nameOf(info.param.test) +
                                                "_" + info.param.level;
                             for (auto& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

} // namespace
} // namespace qv::gen
