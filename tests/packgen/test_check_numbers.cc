// The quantitative rules: which kinds of number a text shows, how many steps a working or a
// series asks for, analogies and inference rows worked out again from the numbers shown, the
// difficulty model's bounds per level family, variety and reuse across grades; the series
// families the answer checker knows; and word problems that say "1 pear", never "1 pears".

#include "content_model/generators/difficulty_model.h"
#include "content_model/generators/generator.h"
#include "tools/packgen/check_numbers.h"
#include "tools/packgen/check_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace qv::packgen {
namespace {

namespace dm = qv::gen::difficulty;

Json choicesOf(const std::vector<std::string>& texts) {
    Json a = Json::array();
    char id = 'A';
    for (const auto& t : texts)
        a.push_back(Json{{"id", std::string(1, id++)}, {"text", t}});
    return a;
}

Json numberItem(const std::string& id, const std::string& section, int difficulty,
                const std::string& stem, const std::vector<std::string>& choices,
                const std::string& answer, const Json& rule) {
    return Json{{"id", id},
                {"subtest", section},
                {"difficulty", difficulty},
                {"stem", {{"text", stem}}},
                {"choices", choicesOf(choices)},
                {"answer", answer},
                {"explanation", {{"text", "Because. That is answer " + answer + "."}}},
                {"rule", rule}};
}

PackView packOf(const std::string& slug, const std::vector<Json>& items) {
    PackView v;
    v.slug = slug;
    v.items = Json::array();
    std::map<std::string, Json> sections;
    for (const auto& it : items) {
        v.items.push_back(it);
        const std::string key = it["subtest"];
        if (!sections.count(key))
            sections[key] = Json{{"key", key}, {"items", Json::array()}};
        sections[key]["items"].push_back(it["id"]);
    }
    v.pack = Json{{"sections", Json::array()}};
    for (auto& [k, s] : sections)
        v.pack["sections"].push_back(s);
    return v;
}

bool has(const std::vector<Problem>& ps, const std::string& rule, const std::string& part = "") {
    for (const auto& p : ps)
        if (p.rule == rule && p.message.find(part) != std::string::npos)
            return true;
    return false;
}

TEST(NumbersShown, KindsAndSizeOfWhatAChildReads) {
    struct Case {
        const char* text;
        unsigned kinds;
        double largest;
    };
    const Case cases[] = {
        {"5, 2, \u22121, \u22124, ?", dm::whole | dm::negative, 5},
        {"12 \u2212 5 = ?", dm::whole, 12}, // an operation, not a negative five
        {"\u25CF + 4 = 17.   \u25CF \u2212 9 = ?", dm::whole, 17},
        {"2.5, 3.75, 5, ?", dm::whole | dm::decimal, 5},
        {"25% of ? = 9", dm::percent | dm::whole, 25},
        {"Three fourths of ? = 18", dm::whole | dm::fraction, 18},
        {"8 \u2192 6,   20 \u2192 15,   12 \u2192 ?", dm::whole, 20},
        {"(\u22123) \u00D7 2", dm::negative | dm::whole, 3},
        {"3 \u2192 \u22125,   4 \u2192 \u22127", dm::negative | dm::whole, 7},
    };
    for (const auto& c : cases) {
        const NumbersShown s = numbersIn(c.text);
        EXPECT_EQ(s.kinds, c.kinds) << c.text;
        EXPECT_DOUBLE_EQ(s.largest, c.largest) << c.text;
    }
}

TEST(NumberSteps, OperationsAndSeriesRules) {
    EXPECT_EQ(operationsIn("12 \u2212 5"), 1);
    EXPECT_EQ(operationsIn("(3 + 4) \u00D7 2"), 2);
    EXPECT_EQ(operationsIn("((\u221211) \u2212 4) \u00F7 (\u22123)"), 2);
    EXPECT_EQ(operationsIn("(9 + (17 \u2212 5) \u00F7 2) \u00D7 2 \u2212 (17 \u2212 5) \u00F7 2"),
              7);
    EXPECT_EQ(operationsIn("\u22123"), 0);
    // A written puzzle's steps come from its stem: "of" a fraction or percent is two, a
    // number below zero none.
    EXPECT_EQ(puzzleStemSteps("? + 7 = 12"), 1);
    EXPECT_EQ(puzzleStemSteps("Two thirds of ? = 14"), 2);
    EXPECT_EQ(puzzleStemSteps("\u25cf + \u25a0 = 14.   \u25cf \u2212 \u25a0 = \u22124.   "
                              "\u25cf \u00d7 \u25a0 + \u25cf = ?"),
              4);
    EXPECT_EQ(seriesSteps({2, 4, 6, 8}), 1);
    EXPECT_EQ(seriesSteps({48, 24, 12, 6, 3}), 1);
    EXPECT_EQ(seriesSteps({3, 2, 3, 2}), 2);
    EXPECT_EQ(seriesSteps({1, 2, 5, 10, 13, 26}), 2);
}

// The answer checker knows series of two operations in turn and of "times, then add".
TEST(SeriesRule, TwoPartFamiliesAreRecognisedAndStillUnique) {
    auto item = [](std::vector<double> terms, std::vector<double> values, const char* answer) {
        Json choices = Json::array();
        for (std::size_t i = 0; i < values.size(); ++i)
            choices.push_back(Json{{"id", std::string(1, char('A' + i))}});
        return Json{{"choices", choices},
                    {"answer", answer},
                    {"rule", {{"kind", "series"}, {"terms", terms}, {"values", values}}}};
    };
    EXPECT_EQ(checkAnswerRule(item({1, 3, 7, 15, 31}, {62, 63, 47}, "B")), "");
    EXPECT_EQ(checkAnswerRule(item({1, 2, 5, 10, 13, 26, 29}, {58, 32, 30}, "A")), "");
    EXPECT_EQ(checkAnswerRule(item({40, 20, 10, 5}, {2.5, 0, 2}, "A")), "");
    EXPECT_NE(checkAnswerRule(item({1, 3, 7, 15, 31}, {62, 63, 47}, "A")), "");
}

TEST(NumberAnalogy, WorkedOutFromThePairsShown) {
    const Json rule = {{"kind", "number"}, {"expr", "(6 \u00D7 2) + 1"}};
    auto problems = [&](const std::string& stem, const std::string& answer) {
        const Json it = numberItem("cogat-l9-number_analogies-001", "number_analogies", 5, stem,
                                   {"13", "12", "8"}, answer, rule);
        return checkNumbers(packOf("cogat-l9", {it})).problems;
    };
    EXPECT_FALSE(has(problems("2 \u2192 5,   4 \u2192 9,   6 \u2192 ?", "A"), "numbers-rule"));
    EXPECT_TRUE(
        has(problems("2 \u2192 5,   4 \u2192 9,   6 \u2192 ?", "B"), "numbers-rule", "give A"));
    // Two pairs from the same number pin no rule down.
    EXPECT_TRUE(has(problems("2 \u2192 5,   2 \u2192 5,   6 \u2192 ?", "A"), "numbers-rule",
                    "same number"));
    // A square shows on three pairs; two pairs fit times then add as well and answer otherwise.
    auto squares = [&](const std::string& stem, const std::string& answer) {
        const Json it = numberItem("cogat-l10-number_analogies-001", "number_analogies", 5, stem,
                                   {"14", "15", "11"}, answer, rule);
        return checkNumbers(packOf("cogat-l10", {it})).problems;
    };
    EXPECT_FALSE(
        has(squares("2 \u2192 3,   3 \u2192 8,   5 \u2192 24,   4 \u2192 ?", "B"), "numbers-rule"));
    EXPECT_TRUE(has(squares("2 \u2192 3,   3 \u2192 8,   4 \u2192 ?", "B"), "numbers-rule",
                    "answer differently"));
}

TEST(NumericInference, RowsMustTellTheSimpleRulesApart) {
    auto rowsItem = [](const Json& rows) {
        return numberItem("olsat-e-numeric_inference-001", "numeric_inference", 3, "9, 2 \u2192 20",
                          {"11", "12", "13"}, "A",
                          {{"kind", "number"}, {"expr", "4 \u00D7 2 + 3"}, {"rows", rows}});
    };
    // Both rows start from 9: 2 × a + b and a + b + 9 fit them and part on the last row.
    const Json same = Json::array(
        {Json::array({9, 2, 20}), Json::array({9, 5, 23}), Json::array({4, 3, nullptr})});
    // a − b + 13 fits the first two rows as well; the third tells it from 2 × a + b.
    const Json apart = Json::array({Json::array({9, 2, 20}), Json::array({5, 4, 14}),
                                    Json::array({7, 1, 15}), Json::array({4, 3, nullptr})});
    const auto notes = [](const WordReport& r) {
        std::vector<Problem> all = r.problems;
        all.insert(all.end(), r.notes.begin(), r.notes.end());
        return all;
    };
    EXPECT_TRUE(has(notes(checkNumbers(packOf("olsat-e", {rowsItem(same)}))), "numbers-rule",
                    "more than one answer"));
    EXPECT_FALSE(has(notes(checkNumbers(packOf("olsat-e", {rowsItem(apart)}))), "numbers-rule"));
}

TEST(DifficultyBounds, KindsRangeAndStepsFollowTheLevelFamily) {
    const Json series = {{"kind", "series"}, {"terms", {5, 2, -1, -4}}};
    const Json minusItem =
        numberItem("x-number_series-001", "number_series", 1, "5, 2, \u22121, \u22124, ?",
                   {"\u22127", "\u22126", "\u22128"}, "A", series);
    // Negatives are for grades 6 to 8, not grade 3.
    EXPECT_TRUE(has(checkNumbers(packOf("cogat-l9", {minusItem})).problems, "number-kinds"));
    EXPECT_FALSE(has(checkNumbers(packOf("cogat-l12", {minusItem})).problems, "number-kinds"));
    // Difficulty 3 of grades 3 to 5 asks two steps; a one-step working is too easy.
    const Json easy =
        numberItem("x-number_puzzles-001", "number_puzzles", 3, "? + 5 = 12", {"7", "8", "17"}, "A",
                   {{"kind", "number"}, {"expr", "12 \u2212 5"}});
    EXPECT_TRUE(has(checkNumbers(packOf("cogat-l9", {easy})).problems, "steps"));
    const Json big =
        numberItem("x-number_puzzles-002", "number_puzzles", 1, "? + 5 = 512",
                   {"507", "508", "517"}, "A", {{"kind", "number"}, {"expr", "512 \u2212 5"}});
    EXPECT_TRUE(has(checkNumbers(packOf("cogat-l9", {big})).problems, "number-range"));
}

TEST(NumberVariety, FewQuestionsAndReuseTwoGradesApart) {
    std::vector<Json> items;
    for (int i = 0; i < 60; ++i)
        items.push_back(numberItem("cogat-l9-number_series-" + std::to_string(i), "number_series",
                                   1, "2, 4, 6, 8, ?", {"10", "11", "9"}, "A",
                                   {{"kind", "series"}, {"terms", {2, 4, 6, 8}}}));
    EXPECT_TRUE(has(checkNumbers(packOf("cogat-l9", items)).problems, "variety", "1 different"));
    const std::vector<PackView> packs{packOf("cogat-l9", {items[0]}),
                                      packOf("cogat-l10", {items[0]}),
                                      packOf("cogat-l11", {items[0]})};
    const auto across = checkNumbersAcrossPacks(packs).problems;
    EXPECT_TRUE(has(across, "far-reuse", "2 grades away"));
    EXPECT_EQ(across.size(), 1u); // grade 4 may meet what grades 3 and 5 meet
}

// Written puzzles are solved from their equations alone: a key that differs, a stem with no or
// many solutions, or two choices showing the solution fail.
TEST(PuzzleStem, SolvedFromItsEquations) {
    struct Case {
        const char* stem;
        std::optional<double> solution;
    };
    const std::vector<Case> cases{
        {"? + 7 = 12", 5},
        {"24 \u2212 ? = 10", 14},
        {"13 + 9 = ? + 7", 15},
        {"7 \u00d7 ? \u2212 9 = \u221272", -9},
        {"? \u00f7 4 \u2212 2.5 = \u22120.25", 9},
        {"Two thirds of ? = 14", 21},
        {"25% of ? = 8", 32},
        {"\u25cf \u00d7 5 = 15.   \u25a0 = \u25cf + 4.   \u25a0 \u00d7 \u25cf = ?", 21},
        {"\u25cf + \u25a0 = 10.   \u25cf \u2212 \u25a0 = 4.   \u25cf \u00d7 \u25a0 = ?", 21},
        {"\u25cf \u00d7 3 + 5 = 20.   \u25a0 \u2212 \u25cf = 4.   \u25a0 \u00d7 2 \u2212 "
         "\u25cf = ?",
         13},
        // Not one solution: an unknown left open, equations that disagree, nothing asked.
        {"\u25cf + \u25a0 = 10.   \u25cf \u00d7 \u25a0 = ?", std::nullopt},
        {"? + 1 = 3.   ? + 1 = 4", std::nullopt},
        {"? \u00d7 0 = 0", std::nullopt},
        {"\u25cf + 2 = 5", std::nullopt},
    };
    for (const auto& c : cases) {
        std::string why;
        const auto got = solvePuzzleStem(c.stem, why);
        ASSERT_EQ(got.has_value(), c.solution.has_value()) << c.stem << ": " << why;
        if (got) {
            EXPECT_NEAR(*got, *c.solution, 1e-9) << c.stem;
        }
    }
    auto puzzle = [](std::vector<std::string> choices, const char* answer) {
        return numberItem("x", "number_puzzles", 3, "13 + 9 = ? + 7", choices, answer,
                          {{"kind", "number"}, {"expr", "15"}});
    };
    EXPECT_EQ(checkPuzzleStem(puzzle({"14", "15", "16"}, "B")), "");
    EXPECT_NE(checkPuzzleStem(puzzle({"14", "15", "16"}, "A")), "");   // key differs
    EXPECT_NE(checkPuzzleStem(puzzle({"14", "22", "16"}, "B")), "");   // no choice solves it
    EXPECT_NE(checkPuzzleStem(puzzle({"15", "15.0", "16"}, "A")), ""); // two choices do
}

// A grid is read along the rows alone, down the columns alone, or as one rule both ways, with
// each choice in the question mark's place: exactly the key may fit, and the hardest grids may
// not be answered by a rule of one step.
TEST(TwoRuleGrid, EveryReadingLeavesOnlyTheKey) {
    struct Case {
        std::string stem;
        std::vector<std::string> choices;
        const char* key;
        bool ok;
    } cases[] = {
        // Each row the top row with a number added: 16 + 27 = 43.
        {"10   13   16\n24   27   30\n37   40   ?", {"43", "44", "42"}, "A", false}, // a run
        {"10   13   19\n24   27   33\n37   40   ?", {"46", "43", "45"}, "A", true},
        {"10   13   19\n24   27   33\n37   40   ?", {"46", "43", "45"}, "C", false},
        // Down the columns the first two add up to the third: 19, not the keyed 16.
        {"3   5   9\n4   6   10\n7   11   ?", {"19", "16", "20"}, "B", false},
        // A middle number left out: every even choice makes the row a run of its own.
        {"17   20   23\n4   10   16\n8   \u2026   ?", {"26", "20", "32"}, "A", false},
        // Times 2, then add 3, along every row.
        {"2   7   17\n4   11   25\n5   13   ?", {"29", "21", "30"}, "A", true},
    };
    for (const auto& c : cases) {
        const Json it =
            numberItem("g", "number_matrix", 4, c.stem, c.choices, c.key, {{"kind", "grid2"}});
        EXPECT_EQ(checkTwoRuleGrid(it).empty(), c.ok)
            << c.stem << " " << c.key << ": " << checkTwoRuleGrid(it);
    }
}

// Word problems are solved from their wording: the kind of story, the numbers it gives and the
// working a child does, whatever the names and things.
TEST(WordProblem, SolvedFromItsWording) {
    struct Case {
        const char* stem;
        const char* shape; // "" when no kind of story reads it
        double answer;
    };
    const Case cases[] = {
        {"Leo has 7 balls. He gets 2 more. Which picture shows how many balls Leo has now?",
         "gets-more", 9},
        {"47 children are going on a trip. Each van holds 9 children. How many vans are needed so "
         "that every child has a seat?",
         "vans", 6},
        {"Rosa has 4 quarters and 7 dimes. How many cents does Rosa have?", "coins", 170},
        {"A movie starts at 4:45 and ends at 6:25. How many minutes long is the movie?", "movie",
         100},
        {"Sam buys 3 pencils that cost 30 cents each. He pays with 1 dollar. How many cents of "
         "change does Sam get?",
         "change", 10},
        {"At 6 a.m. the temperature was \u22126 degrees. By noon it had risen 7 degrees. By "
         "midnight it had fallen 10 degrees from the noon temperature. What was the temperature "
         "at midnight, in degrees?",
         "temperature", -9},
        {"Rosa spent one third of her money on a book and then half of what was left on lunch. "
         "She had 30 dollars left. How many dollars did Rosa have at first?",
         "spent-backwards", 90},
        {"Ben drives to a town 120 miles away at 40 miles per hour and comes back the same way at "
         "60 miles per hour. What is his average speed for the whole trip, in miles per hour?",
         "round-trip", 48},
        {"Mia is four times as old as Theo. In 2 years, Mia will be three times as old as Theo. "
         "How old is Theo now?",
         "ages", 4},
        {"Ivy had a bag of shells. She gave one third of them to Sam and one fourth of them to "
         "a friend. What fraction of the shells does Ivy have left?",
         "fraction-left-two", 5.0 / 12},
        {"117 students and 9 adults are going on a trip. Each bus holds 40 people. How many "
         "buses are needed?",
         "buses", 4},
        {"Rosa practiced the piano from 3:35 to 4:05 and again from 5:45 to 6:30. How many "
         "minutes did Rosa practice in all?",
         "practice-times", 75},
        {"Leo has 14 pencils. Ava has three times as many pencils as Leo. Zoe has 17 fewer "
         "pencils than Ava. How many pencils do the three of them have together?",
         "chain-together", 81},
        {"Eli had some money. He spent 12 dollars on a book, then gave half of what was left to "
         "Ben, and then earned 7 dollars. Now he has 17 dollars. How many dollars did Eli have at "
         "first?",
         "backwards-three", 32},
        {"Mia bakes 6 trays of 9 muffins. She packs them in boxes of 4 and sells only the full "
         "boxes, at 2.50 dollars a box. How many dollars does Mia get?",
         "boxes-sold", 32.5},
        {"A garden is a rectangle 20 feet long. The fence all the way around it is 74 feet long. "
         "What is the area of the garden, in square feet?",
         "perimeter-area", 340},
        // A name that changes midway is another story; an unknown story is not guessed at.
        {"Leo has 7 balls. He gets 2 more. Which picture shows how many balls Mia has now?", "", 0},
        {"Leo has 7 balls and eats 2 of them. How many are left?", "", 0},
    };
    for (const auto& c : cases) {
        std::string why;
        const auto got = solveStory(c.stem, why);
        ASSERT_EQ(got.has_value(), *c.shape != 0) << c.stem << ": " << why;
        if (got) {
            EXPECT_EQ(got->shape, c.shape) << c.stem;
            EXPECT_NEAR(got->answer, c.answer, 1e-9) << c.stem;
        }
    }
}

// The checker holds arithmetic reasoning to its level: a wrong key, an easy story in the
// hardest difficulty of grades 6-8, a kind of number or a size the level does not use, a kind
// of story another grade tells, and a question two grades apart all fail.
TEST(WordProblem, HeldToTheLevelAndTheKey) {
    const std::string easy =
        "Zoe has 8 marbles. Ben has 5 marbles. How many more marbles does Zoe have than Ben?";
    const std::string hard =
        "A jug holds 12 liters of a drink that is 40% juice. How many liters of water must be "
        "added to make the drink 30% juice?";
    const std::string temperature =
        "The lowest temperature one week was \u22128 degrees and the highest was 14 degrees. How "
        "many degrees warmer was the highest than the lowest?";
    const std::string big = "Zoe has 480 marbles. Ben has 25 marbles. How many more marbles "
                            "does Zoe have than Ben?";
    const std::string area = "A garden is a rectangle 10 feet long. The fence all the way around "
                             "it is 34 feet long. What is the area of the garden, in square feet?";
    const std::string fractionLeft =
        "Ivy had a bag of shells. She gave one third of them to Sam and one fourth of them to a "
        "friend. What fraction of the shells does Ivy have left?";
    struct Case {
        const char* slug;
        int difficulty;
        std::string stem;
        std::vector<std::string> choices;
        const char* key;
        const char* rule; // the problem expected, "" for none
    };
    const std::vector<Case> cases{
        {"olsat-d", 1, easy, {"13", "3", "2", "5", "4"}, "B", ""},
        {"olsat-d", 1, easy, {"13", "3", "2", "5", "4"}, "A", "solve"},   // wrong key
        {"olsat-d", 1, easy, {"13", "3", "3.0", "5", "4"}, "B", "solve"}, // two right
        {"olsat-f", 5, hard, {"4", "16", "5", "6", "1.2"}, "A", ""},
        {"olsat-f", 5, easy, {"13", "3", "2", "5", "4"}, "B", "steps"}, // too easy
        {"olsat-f", 1, temperature, {"22", "6", "14", "21", "23"}, "A", ""},
        {"olsat-d", 1, temperature, {"22", "6", "14", "21", "23"}, "A", "number-kinds"},
        {"olsat-d", 1, big, {"455", "505", "25", "454", "456"}, "A", "number-range"},
        // Grades 4-5 tell their own stories: grade 3's easiest is not one of them, and their
        // hardest is not grade 3's; an answer left as a fraction is read as one.
        {"olsat-e", 5, area, {"140", "170", "7", "70", "17"}, "D", ""},
        {"olsat-e", 1, easy, {"13", "3", "2", "5", "4"}, "B", "story-kind"},
        {"olsat-d", 5, area, {"140", "170", "7", "70", "17"}, "D", "story-kind"},
        {"olsat-e",
         4,
         fractionLeft,
         {"7\u204412", "5\u204412", "3\u20444", "5\u20447", "2\u20443"},
         "B",
         ""},
        {"olsat-e",
         4,
         fractionLeft,
         {"7\u204412", "5\u204412", "3\u20444", "5\u20447", "2\u20443"},
         "A",
         "solve"},
    };
    for (const auto& c : cases) {
        const Json item =
            numberItem(std::string(c.slug) + "-arithmetic_reasoning-001", "arithmetic_reasoning",
                       c.difficulty, c.stem, c.choices, c.key, {{"kind", "number"}, {"expr", "0"}});
        const auto problems = checkNumbers(packOf(c.slug, {item})).problems;
        std::vector<std::string> rules;
        for (const auto& p : problems)
            if (p.item != "arithmetic_reasoning") // findings over the whole one-item section
                rules.push_back(p.rule);
        if (*c.rule)
            EXPECT_TRUE(std::find(rules.begin(), rules.end(), c.rule) != rules.end())
                << c.slug << " " << c.stem;
        else
            EXPECT_TRUE(rules.empty()) << c.slug << " " << c.stem << ": " << rules.front();
    }
    // The same story with other names, two grades apart, is the same question.
    auto story = [&](const std::string& slug, const std::string& stem) {
        return packOf(slug, {numberItem(slug + "-arithmetic_reasoning-001", "arithmetic_reasoning",
                                        1, stem, {"13", "3", "2", "5", "4"}, "B",
                                        {{"kind", "number"}, {"expr", "8 \u2212 5"}})});
    };
    const std::string renamed =
        "Ivy has 8 shells. Sam has 5 shells. How many more shells does Ivy have than Sam?";
    EXPECT_TRUE(
        has(checkNumbersAcrossPacks({story("olsat-d", easy), story("olsat-f", renamed)}).problems,
            "far-reuse"));
    EXPECT_FALSE(
        has(checkNumbersAcrossPacks({story("olsat-d", easy), story("olsat-e", renamed)}).problems,
            "far-reuse"));
}

// Stories say "1 pear" and "1 page": every word problem of every level and difficulty.
TEST(ArithmeticReasoning, OneThingIsSingular) {
    const gen::SectionGenerator* g = gen::generatorFor("arithmetic_reasoning");
    ASSERT_NE(g, nullptr);
    for (const char* level : {"A", "B", "C", "D", "E", "F"})
        for (int d = 1; d <= 5; ++d)
            for (std::uint64_t seed = 0; seed < 60; ++seed) {
                gen::PackContext pack;
                pack.test = TestId::olsat;
                pack.level = level;
                pack.reader = std::string(level) >= "D";
                pack.choices = pack.reader ? 5 : 4;
                const auto made = g->make(pack, d, seed);
                const std::string stem = made.item.stem.text.value_or("");
                EXPECT_EQ(onePlusPlural(stem), "") << level << " " << d << ": " << stem;
            }
}

} // namespace
} // namespace qv::packgen
