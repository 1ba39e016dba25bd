// Report rules: tally caps, weekly split to the microsecond, trend, practiseNext, bands,
// streaks across month boundaries, today's count, days to the test and short durations.

#include "src/content/content_pack.h"
#include "src/data/stats.h"
#include "src/data/streak.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace std::chrono;

namespace {

// Builds an answer by child "c" with a fresh id; the default pack "p" is the slug of pack(), so
// the answer counts in a Report unless another pack is passed.
Attempt answer(std::string section, bool correct, std::int64_t ms, Instant at,
               std::string item = "i1", std::string pack = "p") {
    Attempt a;
    a.id = newId();
    a.childId = "c";
    a.pack = std::move(pack);
    a.itemId = std::move(item);
    a.section = std::move(section);
    a.chosen = "a";
    a.correct = correct;
    a.ms = ms;
    a.answeredAt = at;
    return a;
}

// Section A, battery verbal, lists easy and mid; B, battery quantitative, lists hard; difficulties
// 2, 3 and 5 land in the bands easier, medium and harder.
ContentPack pack() {
    ContentPack p;
    p.slug = "p";
    p.sections.push_back(PackSection{"A", "Alpha", "verbal", "", "", {"easy", "mid"}});
    p.sections.push_back(PackSection{"B", "Beta", "quantitative", "", "", {"hard"}});
    for (auto [id, difficulty] : {std::pair{"easy", 2}, {"mid", 3}, {"hard", 5}}) {
        Item item;
        item.id = id;
        item.difficulty = difficulty;
        p.items.put(item);
    }
    return p;
}

} // namespace

// Times are clamped to 0..120000 ms: five minutes counts as 120000 and -300 ms as 0, so ms is
// 121001 and the average truncates to 40333 ms; an empty tally gives 0 rather than dividing by
// zero.
TEST(Tally, CapsEachAnswerAtTwoMinutes) {
    Tally t;
    t.add(true, minutes(5));
    t.add(false, milliseconds(-300));
    t.add(true, milliseconds(1001));
    EXPECT_EQ(t.right, 2);
    EXPECT_EQ(t.wrong, 1);
    EXPECT_EQ(t.ms, 120000 + 0 + 1001);
    EXPECT_EQ(t.average(), milliseconds(121001 / 3));
    EXPECT_DOUBLE_EQ(t.percent(), 200.0 / 3);
    EXPECT_EQ(Tally().percent(), 0);
    EXPECT_EQ(Tally().average(), milliseconds(0));
}

TEST(Report, SplitsBySectionBatteryBandAndWeek) {
    const Instant now = localInstant(2025, 6, 15, 12, 0);
    const Instant weekAgo = now - seconds(604800);
    std::vector<Attempt> list = {
        answer("A", true, 300000, now - hours(1), "easy"),          // capped
        answer("A", false, 1000, weekAgo, "mid"),                   // exactly 7 days: earlier
        answer("A", true, 1000, weekAgo + microseconds(1), "gone"), // item no longer in the pack
        answer("X", false, 2000, now - days(30), "hard"),           // section not in the pack
        answer("B", true, 500, now, "hard", "other-pack"),          // other pack: ignored
    };
    // The other-pack answer is dropped, leaving four, and the 300000 ms answer counts as its
    // 120000 ms cap.
    Report r = Report::of(list, pack(), now);
    EXPECT_EQ(r.all.total(), 4);
    EXPECT_EQ(r.all.ms, 120000 + 1000 + 1000 + 2000);
    // Sections key on the answer's own section id, so X still gets an entry although the pack
    // lacks it.
    ASSERT_EQ(r.bySection.size(), 2u);
    EXPECT_EQ(r.bySection.begin()->first, "A");
    EXPECT_EQ(r.bySection["A"].total(), 3);
    // X falls under battery other; B's only answer was dropped with its pack, so quantitative has
    // no entry.
    EXPECT_EQ(r.byBattery["verbal"].total(), 3);
    EXPECT_EQ(r.byBattery["other"].total(), 1);
    EXPECT_EQ(r.byBattery.count("quantitative"), 0u);
    // Bands follow item difficulty whatever the section, so X's hard item counts as harder; gone
    // is not in the pack and lands in no band.
    EXPECT_EQ(r.byBand[Band::easier].total(), 1);
    EXPECT_EQ(r.byBand[Band::medium].total(), 1);
    EXPECT_EQ(r.byBand[Band::harder].total(), 1);
    EXPECT_EQ(r.byBand[Band::easier].total() + r.byBand[Band::medium].total() +
                  r.byBand[Band::harder].total(),
              3)
        << "the missing item counts in no band";
    // lastWeek takes answers strictly newer than now minus seven days; weekAgo itself and the
    // answer 30 days back go to earlier.
    EXPECT_EQ(r.lastWeek.total(), 2) << "one hour ago and 7 days less a microsecond ago";
    EXPECT_EQ(r.earlier.total(), 2) << "exactly 7 days old is earlier";
    // Three days: now less an hour, the two answers a microsecond apart a week back, and 30 days
    // back.
    EXPECT_EQ(r.days.size(), 3u);
}

TEST(Report, TrendNeedsFiveAnswersOnEachSide) {
    const Instant now = localInstant(2025, 6, 15, 12, 0);
    auto make = [&](int recent, int recentRight, int old, int oldRight) {
        std::vector<Attempt> list;
        for (int i = 0; i < recent; ++i)
            list.push_back(answer("A", i < recentRight, 1000, now - days(1)));
        for (int i = 0; i < old; ++i)
            list.push_back(answer("A", i < oldRight, 1000, now - days(10)));
        return Report::of(list, pack(), now).trend();
    };
    // Five answers are needed on each side: four recent ones give nothing against forty older
    // ones, and four older ones give nothing against five recent ones.
    EXPECT_EQ(make(4, 4, 40, 10), std::nullopt);
    EXPECT_EQ(make(5, 5, 4, 0), std::nullopt);
    ASSERT_TRUE(make(5, 4, 5, 2).has_value());
    // The trend is the recent percentage minus the earlier one: 4 of 5 is 80 and 2 of 5 is 40;
    // below, 1 of 5 against 10 of 10 gives 20 - 100 = -80.
    EXPECT_DOUBLE_EQ(*make(5, 4, 5, 2), 80.0 - 40.0);
    EXPECT_DOUBLE_EQ(*make(5, 1, 10, 10), 20.0 - 100.0);
}

TEST(Report, PractiseNextPicksTheWeakestSectionWithEnoughAnswers) {
    const Instant now = localInstant(2025, 6, 15, 12, 0);
    struct Case {
        const char* name;
        std::vector<std::tuple<std::string, int, int>> sections; // key, answers, right
        std::optional<std::string> expected;
    };
    // Four answers are too few to compete, a single candidate or all-perfect candidates give
    // nothing, and the lowest percentage wins with ties going to the section answered first: 83,
    // 50 and 80 pick B.
    const Case cases[] = {
        {"equal percentages keep first-occurrence order", {{"A", 6, 3}, {"B", 10, 5}}, "A"},
        {"lowest percentage wins", {{"A", 6, 5}, {"B", 10, 5}, {"C", 5, 4}}, "B"},
        {"only one candidate", {{"A", 6, 3}, {"B", 4, 0}}, std::nullopt},
        {"all perfect", {{"A", 5, 5}, {"B", 7, 7}}, std::nullopt},
    };
    for (const auto& c : cases) {
        std::vector<Attempt> list;
        for (const auto& [key, n, right] : c.sections)
            for (int i = 0; i < n; ++i)
                list.push_back(answer(key, i < right, 1000, now));
        EXPECT_EQ(Report::of(list, pack(), now).practiseNext(), c.expected) << c.name;
    }
}

TEST(Streak, CountsLocalDaysBackFromTodayOrYesterday) {
    struct Case {
        const char* name;
        Instant now;
        std::vector<Instant> practice;
        int streak;
        int today;
    };
    // Consecutive local days are counted back from today, or from yesterday when today has no
    // answers; several answers on one day count once, so Dec 31 and two on Jan 1 make two, and a
    // missing May 9 stops the streak at one.
    const Case cases[] = {
        {"across a month boundary",
         localInstant(2025, 3, 1, 9, 0),
         {localInstant(2025, 2, 28, 23, 59), localInstant(2025, 3, 1, 0, 0)},
         2,
         1},
        {"across a year boundary, none today",
         localInstant(2025, 1, 2, 9, 0),
         {localInstant(2024, 12, 31, 12, 0), localInstant(2025, 1, 1, 8, 0),
          localInstant(2025, 1, 1, 20, 0)},
         2,
         0},
        {"today only", localInstant(2025, 5, 10, 9, 0), {localInstant(2025, 5, 10, 8, 0)}, 1, 1},
        {"a gap ends the streak",
         localInstant(2025, 5, 10, 9, 0),
         {localInstant(2025, 5, 10, 8, 0), localInstant(2025, 5, 8, 8, 0)},
         1,
         1},
        {"the day before yesterday is too late",
         localInstant(2025, 5, 10, 9, 0),
         {localInstant(2025, 5, 8, 8, 0)},
         0,
         0},
        {"leap day",
         localInstant(2024, 3, 1, 9, 0),
         {localInstant(2024, 2, 28, 9, 0), localInstant(2024, 2, 29, 9, 0),
          localInstant(2024, 3, 1, 7, 0)},
         3,
         1},
    };
    for (const auto& c : cases) {
        std::vector<Attempt> list;
        for (Instant t : c.practice)
            list.push_back(answer("A", true, 1, t));
        EXPECT_EQ(practiceStreak(list, c.now), c.streak) << c.name;
        EXPECT_EQ(countToday(list, c.now), c.today) << c.name;
    }
}

// Seconds and minutes both truncate (59900 ms is 59s, 5 min 59 s is 5 min); from an hour on,
// minutes show only when they are not zero.
TEST(ShortDuration, UsesSecondsMinutesAndHours) {
    const std::pair<milliseconds, const char*> cases[] = {
        {milliseconds(0), "0s"},
        {milliseconds(42000), "42s"},
        {milliseconds(59900), "59s"},
        {minutes(1), "1 min"},
        {minutes(5) + seconds(59), "5 min"},
        {minutes(60), "1 h"},
        {minutes(61), "1 h 1 min"},
        {hours(2) + minutes(5), "2 h 5 min"},
    };
    for (const auto& [d, text] : cases)
        EXPECT_EQ(shortDuration(d), text) << d.count();
}

// Days are calendar days from now's local date, not 24-hour spans: at 23:30 on Feb 28, Mar 1 is 1,
// Feb 28 is 0, a past date gives nothing, and a year on is 365 with no Feb 29 between.
TEST(DaysToTest, CountsCalendarDaysAndHidesPastTests) {
    const Instant now = localInstant(2025, 2, 28, 23, 30);
    ChildProfile child;
    EXPECT_EQ(daysToTest(child, now), std::nullopt);
    const std::pair<Instant, std::optional<int>> cases[] = {
        {localInstant(2025, 3, 1), 1},
        {localInstant(2025, 2, 28), 0},
        {localInstant(2025, 2, 27), std::nullopt},
        {localInstant(2026, 2, 28), 365},
    };
    for (const auto& [date, expected] : cases) {
        child.testDate = date;
        EXPECT_EQ(daysToTest(child, now), expected) << formatDate(date);
    }
}

// B comes first because it was answered first, although A sorts before it; B has three answers,
// two of them right.
TEST(SectionStats, CountsPerSectionInFirstOccurrenceOrder) {
    const Instant now = localInstant(2025, 6, 15, 12, 0);
    std::vector<Attempt> list = {answer("B", true, 1, now), answer("A", false, 1, now),
                                 answer("B", false, 1, now), answer("B", true, 1, now)};
    auto stats = SectionStats::of(list);
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats.begin()->first, "B");
    EXPECT_EQ(stats["B"], (SectionStats{3, 2}));
    EXPECT_EQ(stats["A"], (SectionStats{1, 0}));
}
