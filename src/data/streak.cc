/*
 * Counts practice days and today's answers by turning each attempt's answer time into a local
 * calendar date.
 */
#include "src/data/streak.h"

#include <set>

namespace qv {

int practiceStreak(const std::vector<Attempt>& attempts, Instant now) {
    std::set<LocalDate> days;
    LocalDays finder;
    for (const auto& a : attempts)
        days.insert(finder.dateOf(a.answeredAt));
    LocalDate day = localDate(now);
    // With no answer yet today the count starts at yesterday, so answers yesterday and the day
    // before give 2; no attempts at all give 0.
    if (!days.contains(day))
        day = day.previous();
    int streak = 0;
    while (days.contains(day)) {
        ++streak;
        day = day.previous();
    }
    return streak;
}

int countToday(const std::vector<Attempt>& attempts, Instant now) {
    LocalDays finder;
    const LocalDate today = finder.dateOf(now);
    int count = 0;
    for (const auto& a : attempts)
        if (finder.dateOf(a.answeredAt) == today)
            ++count;
    return count;
}

} // namespace qv
