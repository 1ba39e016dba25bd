#pragma once
// The practice streak and today's count, over local calendar days.

#include "src/data/date_time.h"
#include "src/data/models.h"

#include <vector>

namespace qv {

// Consecutive local days with practice, counted back from today (or from yesterday when there
// is none today yet, so a streak lives until a whole day passes without practice).
int practiceStreak(const std::vector<Attempt>& attempts, Instant now);
// Answers given on now's local calendar day.
int countToday(const std::vector<Attempt>& attempts, Instant now);

} // namespace qv
