// The done page's lines, the round report's tallies and lines, and the report pieces' texts.

#include "src/parent/report_text.h"
#include "src/play/done_text.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace std::chrono_literals;

namespace {

// Unlike the page test's helper, the right answer defaults to lowercase "b" and can be passed in;
// a chosen "b" then counts as right and any other letter as wrong.
RoundAnswer answer(int difficulty, std::string chosen, std::chrono::milliseconds took,
                   std::string right = "b") {
    RoundAnswer a;
    a.item.id = "q" + std::to_string(difficulty);
    a.item.difficulty = difficulty;
    a.item.answer = std::move(right);
    a.chosen = std::move(chosen);
    a.took = took;
    return a;
}

} // namespace

TEST(DoneText, LinesByScore) {
    struct Case {
        int right, total;
        const char* spoken;
        const char* remark;
        const char* percent;
    };
    // Exactly half, as 3 of 6, is not low, while 2 of 6 is. Percents are rounded: 4 of 7 is 57.14
    // → 57%, 1 of 8 is 12.5 → 13%.
    const Case cases[] = {
        {3, 6, "Great work! Look at all your stars.", "Nice work. Practice makes progress.", "50%"},
        {2, 6, "Good try! Let's do some more.", "Keep going. Practice makes progress.", "33%"},
        {6, 6, "Great work! Look at all your stars.", "Every one right. Great thinking!", "100%"},
        {0, 8, "Good try! Let's do some more.", "Keep going. Practice makes progress.", "0%"},
        {4, 7, "Great work! Look at all your stars.", "Nice work. Practice makes progress.", "57%"},
        {1, 8, "Good try! Let's do some more.", "Keep going. Practice makes progress.", "13%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.right) + " of " + std::to_string(c.total));
        // The low-score rule stated outright: fewer than half right, written as right × 2 < total
        // so no division is needed.
        EXPECT_EQ(lowScore(c.right, c.total), c.right * 2 < c.total);
        EXPECT_EQ(doneSpoken(c.right, c.total), c.spoken);
        EXPECT_EQ(doneRemark(c.right, c.total), c.remark);
        EXPECT_EQ(percentLine(c.right, c.total), c.percent);
    }
    EXPECT_EQ(correctLine(5, 8), "5 of 8 correct");
    EXPECT_EQ(reviewMistakesLabel(3), "Review my mistakes (3)");
}

TEST(DoneText, PercentRoundsHalvesAwayFromZero) {
    struct Case {
        int right, total, percent;
    };
    // Each half case rounds up: 1/8 = 12.5, 3/8 = 37.5, 5/8 = 62.5, 1/200 = 0.5 and 199/200 =
    // 99.5; 1/400 = 0.25 rounds down to 0, and 0 of 0 gives 0 instead of dividing by zero.
    const Case cases[] = {{1, 8, 13}, {3, 8, 38},      {5, 8, 63},  {1, 200, 1}, {1, 3, 33},
                          {2, 3, 67}, {199, 200, 100}, {1, 400, 0}, {0, 0, 0},   {7, 7, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(roundedPercent(c.right, c.total), c.percent) << c.right << "/" << c.total;
}

TEST(DoneText, RoundTalliesClampTimesAndKeepBandOrder) {
    // Harder first, easier last, no medium: bands come out easier then harder, medium left out.
    const std::vector<RoundAnswer> log = {
        answer(5, "b", 10s),
        answer(4, "a", 3min), // over two minutes adds exactly 120000
        answer(1, "b", -5s),  // a clock step back adds nothing
        answer(2, "c", 20s),
    };
    // Tally fields are right, wrong, then milliseconds: the two "b" answers (difficulties 5 and 1)
    // count right, "a" and "c" wrong.
    RoundTallies t = roundTallies(log);
    EXPECT_EQ(t.all, (Tally{2, 2, 10000 + 120000 + 0 + 20000}));
    ASSERT_EQ(t.bands.size(), 2u);
    // Difficulties 1 and 2 fall in the easier band, 4 and 5 in the harder one: easier holds 1
    // right in 0 ms and 1 wrong in 20 s, harder 10 s plus the capped 120 s.
    EXPECT_EQ(t.bands[0].first, Band::easier);
    EXPECT_EQ(t.bands[0].second, (Tally{1, 1, 20000}));
    EXPECT_EQ(t.bands[1].first, Band::harder);
    EXPECT_EQ(t.bands[1].second, (Tally{1, 1, 130000}));
    EXPECT_EQ(timeInAll(t.all), "2 min in all");

    RoundTallies one = roundTallies({answer(3, "b", 3min)});
    // One 3-minute answer is cut to the cap, which the first log shows is 120000 ms.
    EXPECT_EQ(one.all.ms, Tally::capMs);
    EXPECT_EQ(timeInAll(one.all), "2 min in all");
    // An empty log yields no bands at all.
    EXPECT_TRUE(roundTallies({}).bands.empty());
}

TEST(DoneText, ReportLinesNumberEveryAnswer) {
    // Titles number answers from 1 in log order; the detail names the band and the time.
    auto lines = reportLines({answer(3, "b", 42s), answer(1, "a", 3min + 5s), answer(4, "d", 0s)});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].right);
    EXPECT_EQ(lines[0].title, "Question 1: right (b)");
    EXPECT_EQ(lines[0].detail, "Medium · 42s");
    EXPECT_FALSE(lines[1].right);
    EXPECT_EQ(lines[1].title, "Question 2: chose a, answer b");
    EXPECT_EQ(lines[1].detail, "Easier · 3 min"); // the real time, not the capped one
    EXPECT_EQ(lines[2].title, "Question 3: chose d, answer b");
    // Difficulty 4 is Harder, and a zero time still prints as 0s.
    EXPECT_EQ(lines[2].detail, "Harder · 0s");
}

TEST(ReportText, CapitalAndHeaderWord) {
    // Capitalising works on the first character, not the first byte, so é becomes É. The header
    // word is, in each case, the title's last word, capitalised.
    EXPECT_EQ(capital(""), "");
    EXPECT_EQ(capital("section"), "Section");
    EXPECT_EQ(capital("élan"), "Élan");
    EXPECT_EQ(tableHeaderWord("Accuracy by section"), "Section");
    EXPECT_EQ(tableHeaderWord("By battery"), "Battery");
    EXPECT_EQ(tableHeaderWord("By difficulty"), "Difficulty");
    EXPECT_EQ(tableHeaderWord("difficulty"), "Difficulty");
    EXPECT_EQ(tableHeaderWord(""), "");
}

TEST(ReportText, SummaryCells) {
    // An empty tally gives zeros everywhere, with no division by a zero count.
    auto empty = scoreSummaryCells({});
    EXPECT_EQ(empty[0].value, "0%");
    EXPECT_EQ(empty[1].value, "0");
    EXPECT_EQ(empty[2].value, "0");
    EXPECT_EQ(empty[3].value, "0s");
    // 5 right, 3 wrong, 120 s: 5 of 8 is 62.5 → 63%, and 120 s over 8 answers is 15 s per
    // question.
    auto cells = scoreSummaryCells({5, 3, 8 * 15000});
    EXPECT_EQ(cells[0].value, "63%");
    EXPECT_EQ(cells[0].label, "accuracy");
    EXPECT_EQ(cells[1].value, "5");
    EXPECT_EQ(cells[1].label, "right");
    EXPECT_EQ(cells[2].value, "3");
    EXPECT_EQ(cells[2].label, "wrong");
    EXPECT_EQ(cells[3].value, "15s");
    EXPECT_EQ(cells[3].label, "per question");
}

TEST(ReportText, TallyRowsDashesAndTotal) {
    // The bool asks for the time column; without it the time cell is left empty.
    auto rows =
        tallyRows({{"Easier", {3, 1, 40000}}, {"Medium", {}}, {"Harder", {0, 2, 200000}}}, true);
    ASSERT_EQ(rows.size(), 4u);
    // Easier: 3 of 4 is 75 %, 40 s over 4 answers is 10 s per answer, and fraction holds the same
    // share as 0.75.
    EXPECT_EQ(rows[0].right, "3");
    EXPECT_EQ(rows[0].percent, "75");
    EXPECT_EQ(rows[0].time, "10s");
    EXPECT_DOUBLE_EQ(rows[0].fraction, 0.75);
    // A row with no answers shows an en dash in every cell and a zero fraction.
    for (const std::string* cell :
         {&rows[1].right, &rows[1].wrong, &rows[1].percent, &rows[1].time})
        EXPECT_EQ(*cell, "–");
    EXPECT_EQ(rows[1].fraction, 0);
    EXPECT_EQ(rows[2].percent, "0");
    // Harder: 200 s over 2 answers is 100 s, shown in whole minutes as 1 min.
    EXPECT_EQ(rows[2].time, "1 min");
    // With more than one row, a Total row is appended after the bands, summing them: 3 right, 3
    // wrong, 50%.
    EXPECT_TRUE(rows[3].total);
    EXPECT_EQ(rows[3].label, "Total");
    EXPECT_EQ(rows[3].right, "3");
    EXPECT_EQ(rows[3].wrong, "3");
    EXPECT_EQ(rows[3].percent, "50");
    EXPECT_EQ(rows[3].time, "40s"); // 240 s over 6 answers

    // One row: no Total; without the time column, no time cell.
    auto single = tallyRows({{"Medium", {1, 1, 1000}}}, false);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_FALSE(single[0].total);
    EXPECT_EQ(single[0].time, "");
    // Two empty rows: the Total is empty too.
    auto none = tallyRows({{"A", {}}, {"B", {}}}, false);
    ASSERT_EQ(none.size(), 3u);
    EXPECT_EQ(none[2].percent, "–");
}
