// Day windows where the zone's clocks change around midnight: every answer counts on its own
// local calendar date, whether midnight happens twice (clocks falling back from 01:00 to
// 00:00), is skipped (clocks jumping from 00:00 to 01:00) or happens once.

#include "src/data/date_time.h"
#include "src/data/streak.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace qv;

namespace {

// The process's local zone for the life of the object.
class LocalZone {
public:
    explicit LocalZone(const char* identifier) {
        if (const char* old = std::getenv("TZ"))
            _old = old;
        g_setenv("TZ", identifier, TRUE);
    }
    ~LocalZone() {
        if (_old)
            g_setenv("TZ", _old->c_str(), TRUE);
        else
            g_unsetenv("TZ");
    }

private:
    std::optional<std::string> _old;
};

Attempt at(const char* utc) {
    Attempt a;
    a.id = newId();
    a.childId = "c";
    a.answeredAt = parseIso(utc);
    return a;
}

struct Case {
    const char* zone;
    LocalDate day;
    const char* dayStarts;  // the first instant of the day, in UTC
    const char* firstHour;  // an answer early on the day, before any second midnight
    const char* dayBefore;  // an answer on the day before
    const char* laterToday; // when the counts are taken
};

} // namespace

TEST(LocalDays, AnswersCountOnTheirOwnLocalDate) {
    const Case cases[] = {
        // 01:00 WEST falls back to 00:00 AZOT: midnight at 00:00Z and again at 01:00Z.
        {"Atlantic/Azores",
         {2025, 10, 26},
         "2025-10-26T00:00:00Z",
         "2025-10-26T00:30:00Z",
         "2025-10-25T12:00:00Z",
         "2025-10-26T13:00:00Z"},
        // 01:00 CDT falls back to 00:00 CST: midnight at 04:00Z and again at 05:00Z.
        {"America/Havana",
         {2025, 11, 2},
         "2025-11-02T04:00:00Z",
         "2025-11-02T04:20:00Z",
         "2025-11-01T16:00:00Z",
         "2025-11-02T17:00:00Z"},
        // 00:00 jumps to 01:00: the day starts at the jump, 03:00Z.
        {"America/Sao_Paulo",
         {2018, 11, 4},
         "2018-11-04T03:00:00Z",
         "2018-11-04T03:10:00Z",
         "2018-11-03T15:00:00Z",
         "2018-11-04T15:00:00Z"},
        // Clocks change at 03:00, midnight happens once.
        {"Europe/Berlin",
         {2025, 10, 26},
         "2025-10-25T22:00:00Z",
         "2025-10-25T22:30:00Z",
         "2025-10-25T10:00:00Z",
         "2025-10-26T11:00:00Z"},
    };
    for (const auto& c : cases) {
        GTimeZone* zone = g_time_zone_new_identifier(c.zone);
        ASSERT_NE(zone, nullptr) << c.zone << " is missing from the zone database";
        g_time_zone_unref(zone);
        LocalZone local(c.zone);
        SCOPED_TRACE(c.zone);

        EXPECT_EQ(formatUtc(localMidnight(c.day)), formatUtc(parseIso(c.dayStarts)));
        EXPECT_EQ(localDate(parseIso(c.firstHour)), c.day);
        EXPECT_EQ(localDate(parseIso(c.dayStarts) - std::chrono::seconds(1)), c.day.previous());

        const Instant now = parseIso(c.laterToday);
        // In the order stored, the day before comes first: its date must not be taken for the
        // first hour of the next day.
        const std::vector<Attempt> answers = {at(c.dayBefore), at(c.firstHour)};
        EXPECT_EQ(countToday(answers, now), 1);
        EXPECT_EQ(practiceStreak(answers, now), 2);
        EXPECT_EQ(countToday({at(c.firstHour), at(c.laterToday)}, now), 2);
    }
}
