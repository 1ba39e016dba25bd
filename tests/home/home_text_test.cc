// What the home screen says and chooses: greeting hours, the streak pill, today's goal, the
// next section, card lines, icons, colours, grid columns and shortcut cards.

#include "src/home/home_text.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Builds a pack whose sections follow the order of `keys`, all in the verbal battery. The
// tie-breaks by position in the tests below follow that order.
ContentPack packWith(const std::vector<std::string>& keys) {
    ContentPack pack;
    for (const auto& key : keys)
        pack.sections.push_back(PackSection{key, "Name of " + key, "verbal", "", "", {}});
    return pack;
}

} // namespace

// The cases sit on each side of the switches at 12 and 17, plus 0 and 23 at the ends of the day.
TEST(HomeText, GreetingByHour) {
    const std::pair<int, const char*> cases[] = {
        {0, "Good morning"},    {11, "Good morning"}, {12, "Good afternoon"},
        {16, "Good afternoon"}, {17, "Good evening"}, {23, "Good evening"},
    };
    for (const auto& [hour, text] : cases)
        EXPECT_EQ(greeting(hour), text) << hour;
}

TEST(HomeText, StreakPill) {
    struct Case {
        int streak;
        const char* text;
        const char* tooltip;
    };
    // Zero gets a call to start instead of a number. One day has its own tooltip without "in a
    // row", and two or more days share one form.
    const Case cases[] = {{0, "Start!", "Start a streak today!"},
                          {1, "1", "1 day"},
                          {2, "2", "2 days in a row"},
                          {31, "31", "31 days in a row"}};
    for (const Case& c : cases) {
        EXPECT_EQ(streakPill(c.streak).text, c.text);
        EXPECT_EQ(streakPill(c.streak).tooltip, c.tooltip);
    }
}

TEST(HomeText, PercentRoundsHalvesUp) {
    struct Case {
        int correct, answered, percent;
    };
    // Each case is at or near a half: 2 of 3 is 66.7 → 67, 1 of 8 is 12.5 → 13, 1 of 200 is 0.5 →
    // 1, 7 of 16 is 43.75 → 44, and 199 of 200 is 99.5 → 100, so 100% can show before every answer
    // is right. 0 of 0 gives 0 rather than dividing by zero.
    const Case cases[] = {{2, 3, 67},  {1, 8, 13},  {1, 3, 33},  {0, 0, 0},   {0, 5, 0},
                          {1, 200, 1}, {3, 400, 1}, {5, 5, 100}, {7, 16, 44}, {199, 200, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(percentRight(c.correct, c.answered), c.percent)
            << c.correct << " of " << c.answered;
}

TEST(HomeText, TodaysGoal) {
    struct Case {
        int a, n;
        bool done;
        double fraction;
        const char* left;
        const char* label;
    };
    // Answering past the goal (12 of 8) stays done with the ring full at 1.0, and a goal of 0
    // counts as done at once. Otherwise `left` counts down, 8 − 3 = 5, and the fraction is 3 / 8 =
    // 0.375.
    const Case cases[] = {
        {0, 8, false, 0.0, "8 more to go", "Today's goal: 0 of 8"},
        {3, 8, false, 0.375, "5 more to go", "Today's goal: 3 of 8"},
        {8, 8, true, 1.0, "Done!", "Today's goal done"},
        {12, 8, true, 1.0, "Done!", "Today's goal done"},
        {0, 0, true, 1.0, "Done!", "Today's goal done"},
    };
    for (const Case& c : cases) {
        TodayText t = todayText(c.a, c.n, {});
        EXPECT_EQ(t.done, c.done) << c.a << "/" << c.n;
        EXPECT_DOUBLE_EQ(t.fraction, c.fraction) << c.a << "/" << c.n;
        EXPECT_EQ(t.left, c.left);
        EXPECT_EQ(t.ringLabel, c.label);
        EXPECT_EQ(t.count, std::to_string(c.a));
        EXPECT_EQ(t.ofGoal, "of " + std::to_string(c.n));
        EXPECT_FALSE(t.soFar) << "no answers in the pack, no line";
    }
    // Stats hold answered then right, as the SectionLine test shows. The so-far line sums both
    // over all sections before rounding: 1 right of 2 + 6 = 8 answered is 12.5%, shown as 13%.
    StatsMap stats;
    stats["a"] = {2, 1};
    stats["b"] = {6, 0};
    EXPECT_EQ(todayText(0, 8, stats).soFar, "13% right so far") << "1 of 8 over the sections";
    // With b at 1 of 1, the total is 2 right of 3 answered, which is 67%.
    stats["b"] = {1, 1};
    EXPECT_EQ(todayText(0, 8, stats).soFar, "67% right so far");
    // A section with no answers gives no line, the same as an empty map.
    StatsMap empty;
    empty["a"] = {0, 0};
    EXPECT_FALSE(todayText(0, 8, empty).soFar);
}

TEST(HomeText, NextUpIsTheLeastPractisedEarliestFirst) {
    ContentPack pack = packWith({"a", "b", "c"});
    struct Case {
        std::vector<std::pair<std::string, int>> answered;
        const char* next;
    };
    // Each section's answered count decides, and ties go to the earlier section: with a at 2 and b
    // and c at 1, b wins over c. A key not in the pack, like "gone" at 0, is never picked even
    // though it has the fewest answers.
    const Case cases[] = {
        {{}, "a"},
        {{{"a", 3}}, "b"},
        {{{"a", 3}, {"b", 3}, {"c", 3}}, "a"},
        {{{"c", 1}, {"a", 2}, {"b", 2}}, "c"},
        {{{"a", 2}, {"b", 1}, {"c", 1}}, "b"},
        {{{"gone", 0}, {"a", 1}, {"b", 1}, {"c", 1}}, "a"},
    };
    for (const Case& c : cases) {
        StatsMap stats;
        for (const auto& [key, n] : c.answered)
            stats[key] = {n, n};
        const PackSection* next = nextUpSection(pack, stats);
        ASSERT_TRUE(next);
        EXPECT_EQ(next->key, c.next);
    }
    // A pack with no sections has nothing to offer, so the result is null.
    EXPECT_EQ(nextUpSection(packWith({}), {}), nullptr);
}

TEST(HomeText, SectionLine) {
    // No stats at all reads "Not started", while stats with 0 answered still give the counted form
    // with 0%.
    EXPECT_EQ(sectionLine(std::nullopt), "Not started");
    EXPECT_EQ(sectionLine(SectionStats{3, 2}), "3 answered · 67% right");
    EXPECT_EQ(sectionLine(SectionStats{8, 1}), "8 answered · 13% right");
    EXPECT_EQ(sectionLine(SectionStats{0, 0}), "0 answered · 0% right");
}

TEST(HomeText, SectionIconsFallBackToBatteryThenJigsaw) {
    struct Case {
        const char* key;
        const char* battery;
        const char* icon;
    };
    // Known keys keep their icon whatever the battery, even an empty one. Unknown keys fall back
    // on the battery, matched case for case, so "Verbal" and an empty battery both end at the
    // jigsaw icon "extension".
    const Case cases[] = {
        {"paper_folding", "nonverbal", "content_cut"},
        {"word_letter_matrix", "verbal", "abc"},
        {"spatial_visualization", "", "content_cut"},
        {"number_puzzles", "quantitative", "extension"},
        {"brand_new", "verbal", "chat_bubble"},
        {"brand_new", "quantitative", "calculate"},
        {"brand_new", "nonverbal", "category"},
        {"brand_new", "Verbal", "extension"},
        {"", "", "extension"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sectionIcon(c.key, c.battery), c.icon) << c.key << " / " << c.battery;
}

TEST(HomeText, ClayColourByPosition) {
    const QuorColors& forest = QuorColors::forest();
    const QuorColors& night = QuorColors::night();
    // Forest cycles through its three clays from position 0. Night starts at its third tile and
    // wraps: position 0 → tiles[2], 1 → tiles[0], 2 → tiles[1].
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(clayColour(forest, false, i), forest.clays[i % 3]) << i;
        EXPECT_EQ(clayColour(night, true, i), night.tiles[(i + 2) % 3]) << i;
    }
    // Fixed values pin the palettes themselves, so a changed colour fails here even when the index
    // rule still holds.
    EXPECT_EQ(clayColour(night, true, 0), Color::rgb(0x2F6F5E));
    EXPECT_EQ(clayColour(forest, false, 4), Color::rgb(0xB64A33));
}

TEST(HomeText, GridColumnsKeepCardsNarrowEnough) {
    struct Case {
        double width;
        bool wide;
        int columns;
    };
    // Columns grow only when a card would pass 400 wide, or 420 on wide layouts. At 400 one column
    // fits and 401 needs two; 812 and 852 are the last widths for two columns. Zero width still
    // gives one column, and 1800 wide needs five.
    const Case cases[] = {
        {300, false, 1}, {400, false, 1}, {401, false, 2}, {812, false, 2},
        {813, false, 3}, {420, true, 1},  {852, true, 2},  {853, true, 3},
        {1336, true, 4}, {0, false, 1},   {1800, true, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gridColumns(c.width, c.wide), c.columns) << c.width;
        // Recomputes each card's width from the column count and the gap, to check the limit the
        // columns are chosen for.
        const double card = (c.width - kGridGap * (c.columns - 1)) / c.columns;
        EXPECT_LE(card, c.wide ? 420 : 400) << c.width;
    }
    // Below 1 the height holds at 116. At 1.5 it is 116 × 1.5 = 174, and at 4 it stops at 348,
    // which is 116 × 3.
    EXPECT_DOUBLE_EQ(sectionCardHeight(0.8), 116);
    EXPECT_DOUBLE_EQ(sectionCardHeight(1.5), 174);
    EXPECT_DOUBLE_EQ(sectionCardHeight(4), 348);
}

TEST(HomeText, ShortcutCards) {
    auto keys = [](const std::vector<ShortcutCard>& cards) {
        std::vector<std::string> out;
        for (const auto& c : cards)
            out.push_back(c.key);
        return out;
    };
    using V = std::vector<std::string>;
    // The practice test always comes first. The mistakes card appears only when there are mistakes
    // to retry, and the saved card only when there are saved questions, always in that order.
    EXPECT_EQ(keys(shortcutCards(0, 0)), V{"practice-test"});
    EXPECT_EQ(keys(shortcutCards(2, 0)), (V{"practice-test", "my-mistakes"}));
    EXPECT_EQ(keys(shortcutCards(0, 1)), (V{"practice-test", "saved-questions"}));
    auto all = shortcutCards(4, 1);
    ASSERT_EQ(keys(all), (V{"practice-test", "my-mistakes", "saved-questions"}));
    EXPECT_EQ(all[0].line, "Like test day");
    EXPECT_EQ(all[1].line, "4 to try again");
    EXPECT_EQ(all[1].title, "My mistakes");
    EXPECT_EQ(all[2].line, "1 for later");
    EXPECT_EQ(all[2].title, "Saved");
    // With all three cards shown, each card's colour index equals its position.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(all[i].colour, i);
}

TEST(HomeText, HeadingAndChooseTestLines) {
    ContentPack pack;
    pack.title = "CogAT® Level 9";
    pack.grade = "Grade 3";
    // The heading joins title and grade with a middle dot and keeps the trademark sign in the
    // title.
    EXPECT_EQ(packHeading(pack), "CogAT® Level 9 · Grade 3");
    // The line puts the question count after a middle dot, following the kind's own sentence.
    EXPECT_EQ(chooseTestLine(TestKind::mini, 18),
              "A few questions from every section · 18 questions");
    EXPECT_EQ(chooseTestLine(TestKind::nonverbal, 24),
              "The non-verbal sections, like the real test · 24 questions");
}
