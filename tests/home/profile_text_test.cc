// What the introduction, the picker and the child cards say: labels, avatar icons, card
// colours, the stat chips from stored answers, and the picker's card layout.

#include "src/data/date_time.h"
#include "src/home/profile_text.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace qv;

namespace {

// Every attempt has the same child, pack, item and section. Only the time differs, and each gets a
// new id.
Attempt answeredAt(Instant at) {
    Attempt a;
    a.id = newId();
    a.childId = "c1";
    a.pack = "cogat-2";
    a.itemId = "i1";
    a.section = "s1";
    a.answeredAt = at;
    return a;
}

std::vector<Attempt> answers(Instant at, int count) {
    // The copies share one id, yet the counts below expect each copy to count as an answer.
    return std::vector<Attempt>(count, answeredAt(at));
}

} // namespace

TEST(ProfileText, LabelsGradesAndTests) {
    struct Case {
        std::string grade, label;
    };
    // "K" is spelled out, and other grades get "Grade" in front.
    for (const Case& c : {Case{"K", "Kindergarten"}, Case{"1", "Grade 1"}, Case{"8", "Grade 8"}})
        EXPECT_EQ(gradeLabel(c.grade), c.label);
    struct Test {
        std::string id, name;
    };
    // Only known lower-case ids get their marked names; "sat" and "COGAT" come back as given.
    for (const Test& t : {Test{"cogat", "CogAT®"}, Test{"olsat", "OLSAT®"}, Test{"nnat", "NNAT®"},
                          Test{"ccat", "CCAT"}, Test{"sat", "sat"}, Test{"COGAT", "COGAT"}})
        EXPECT_EQ(testLabel(t.id), t.name) << t.id;
}

TEST(ProfileText, AvatarIconsFollowTheKeysWithFaceForAnythingElse) {
    const std::vector<std::string> icons = {"flutter_dash", "pets",         "rocket_launch",
                                            "star",         "emoji_nature", "egg_alt",
                                            "smart_toy",    "local_florist"};
    // There are eight keys, one per icon, in order from "vik" to "flower".
    ASSERT_EQ(avatarKeys.size(), icons.size());
    EXPECT_STREQ(avatarKeys[0], "vik");
    EXPECT_STREQ(avatarKeys[7], "flower");
    for (std::size_t i = 0; i < avatarKeys.size(); ++i)
        EXPECT_EQ(avatarIcon(avatarKeys[i]), icons[i]) << avatarKeys[i];
    // Unknown, empty and wrong-case keys all fall back to "face".
    for (const char* other : {"owl", "", "Fox"})
        EXPECT_EQ(avatarIcon(other), "face") << other;
}

TEST(ProfileText, CardColoursRepeatEveryFifthCard) {
    // Each card has a light and a dark colour; pick(true) gives the dark one, as card 3 shows.
    EXPECT_EQ(childCardColors(0).light, Color::rgb(0x2F6F5E));
    EXPECT_EQ(childCardColors(0).dark, Color::rgb(0x8FD6BF));
    EXPECT_EQ(childCardColors(4).light, Color::rgb(0x993C1D));
    EXPECT_EQ(childCardColors(3).pick(true), Color::rgb(0xAFA9EC));
    // The sixth card has the first card's colours; the others all differ.
    EXPECT_EQ(childCardColors(5).light, childCardColors(0).light);
    EXPECT_EQ(childCardColors(5).dark, childCardColors(0).dark);
    for (int i = 1; i < 5; ++i)
        EXPECT_FALSE(childCardColors(i).light == childCardColors(0).light) << i;
    // The tint keeps the colour but sets a lower alpha, heavier in dark mode.
    EXPECT_DOUBLE_EQ(cardTint(Color::rgb(0x2F6F5E), false).a, 0.12);
    EXPECT_DOUBLE_EQ(cardTint(Color::rgb(0x2F6F5E), true).a, 0.18);
}

TEST(ProfileText, TodaysGoalIsOneSetForTheGrade) {
    struct Case {
        std::string grade;
        int goal;
    };
    // Kindergarten has 6, and grades 1 and 2 have 8. Grade 3 and up, and anything unrecognised
    // such as "?", have 10.
    for (const Case& c :
         {Case{"K", 6}, Case{"1", 8}, Case{"2", 8}, Case{"3", 10}, Case{"8", 10}, Case{"?", 10}})
        EXPECT_EQ(dailyGoal(c.grade), c.goal) << c.grade;
}

TEST(ProfileText, StreakChipCountsDaysInARow) {
    // All answer times are local, and none is later than `now`, so "today" means the same calendar
    // day as `now`.
    const Instant now = localInstant(2026, 12, 16, 15);
    const Instant today = localInstant(2026, 12, 16, 9);
    const Instant yesterday = localInstant(2026, 12, 15, 18);
    const Instant twoDaysAgo = localInstant(2026, 12, 14, 18);

    // Answers yesterday and today make two days. The two answers yesterday count as one day.
    std::vector<Attempt> both = answers(yesterday, 2);
    both.push_back(answeredAt(today));
    CardStats stats = cardStats(both, "2", now);
    EXPECT_EQ(stats.streak, 2);
    EXPECT_EQ(streakChip(stats.streak), (StatChipText{"local_fire_department", ChipTone::streak,
                                                      ChipBack::streak, "2", "days in a row"}));

    // With answers only two days back, the missed day breaks the streak, and none fall today.
    stats = cardStats(answers(twoDaysAgo, 3), "2", now);
    EXPECT_EQ(stats.streak, 0);
    EXPECT_EQ(stats.today, 0);
    StatChipText none = streakChip(stats.streak);
    EXPECT_EQ(none.value, "0");
    EXPECT_EQ(none.label, "days in a row");
    EXPECT_EQ(none.tone, ChipTone::outline) << "no streak: the flame is in the outline colour";

    // Answers yesterday but none yet today still keep a one-day streak, with the singular label.
    StatChipText one = streakChip(cardStats(answers(yesterday, 1), "2", now).streak);
    EXPECT_EQ(one.value, "1");
    EXPECT_EQ(one.label, "day in a row");
    EXPECT_EQ(one.tone, ChipTone::streak);
}

TEST(ProfileText, GoalChipTurnsToDoneAtTheGoal) {
    const Instant now = localInstant(2026, 12, 16, 15);
    const Instant today = localInstant(2026, 12, 16, 10);
    const Instant yesterday = localInstant(2026, 12, 15, 10);

    // Grade 1 has a goal of 8, and seven of the eight answers are today's.
    std::vector<Attempt> seven = answers(today, 7);
    seven.push_back(answeredAt(yesterday)); // yesterday's answers are not today's
    CardStats stats = cardStats(seven, "1", now);
    EXPECT_EQ(stats.today, 7);
    EXPECT_EQ(stats.goal, 8);
    EXPECT_EQ(goalChip(stats.today, stats.goal),
              (StatChipText{"flag", ChipTone::card, ChipBack::tint, "7/8", "today's goal"}));

    stats = cardStats(answers(today, 8), "1", now);
    EXPECT_EQ(goalChip(stats.today, stats.goal),
              (StatChipText{"check_circle", ChipTone::done, ChipBack::tint, "Done!", "today"}));
    EXPECT_EQ(goalChip(12, 10).value, "Done!") << "past the goal stays done";
    // Zero answered shows as a count, not as done.
    EXPECT_EQ(goalChip(0, 6).value, "0/6");
}

TEST(ProfileText, CardDescriptionSaysWhatTheCardShows) {
    ChildProfile child;
    child.nickname = "Maya";
    child.grade = "K";
    child.test = "nnat";
    // The stats read streak, today, goal. 6 of 6 reads "Done! today", so the description reuses
    // the chip's words.
    EXPECT_EQ(childCardDescription(child, {1, 6, 6}),
              "Kindergarten, NNAT®, 1 day in a row, Done! today");
    child.grade = "4";
    EXPECT_EQ(childCardDescription(child, {0, 3, 10}),
              "Grade 4, NNAT®, 0 days in a row, 3/10 today's goal");
}

TEST(ProfileText, PickerLayoutByWidthAndChildren) {
    struct Case {
        const char* what;
        int children;
        bool wide;
        double available;
        bool large;
        int columns;
        double cardWidth, spacing, blockWidth;
    };
    // One child gets one large 640 card on any width. Narrow pages use one column of 640,
    // shrinking to the page under 640, with spacing 14. Wide pages use 420 cards with spacing 16,
    // and the block is columns × 420 plus the gaps: 2 × 420 + 16 = 856 and 3 × 420 + 32 = 1292. A
    // width of 952 fits only two columns, 1400 fits three, and two children never get more than
    // two columns.
    const Case cases[] = {
        {"one child, narrow", 1, false, 752, true, 1, 640, 14, 640},
        {"one child, wide: still one large card", 1, true, 1232, true, 1, 640, 14, 640},
        {"two children, narrow", 2, false, 752, false, 1, 640, 14, 640},
        {"narrow window under 640", 2, false, 500, false, 1, 500, 14, 500},
        {"two children, wide", 2, true, 1232, false, 2, 420, 16, 856},
        {"six children, wide", 6, true, 1352, false, 3, 420, 16, 1292},
        {"six children, widest page", 6, true, 1400, false, 3, 420, 16, 1292},
        {"three children, just wide", 3, true, 952, false, 2, 420, 16, 856},
        {"no more columns than children", 2, true, 1400, false, 2, 420, 16, 856},
    };
    for (const Case& c : cases) {
        PickerLayout l = pickerLayout(c.children, c.wide, c.available);
        EXPECT_EQ(l.large, c.large) << c.what;
        EXPECT_EQ(l.columns, c.columns) << c.what;
        EXPECT_DOUBLE_EQ(l.cardWidth, c.cardWidth) << c.what;
        EXPECT_DOUBLE_EQ(l.spacing, c.spacing) << c.what;
        EXPECT_DOUBLE_EQ(l.blockWidth, c.blockWidth) << c.what;
    }
}
