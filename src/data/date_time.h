#pragma once
// Instants, local calendar dates and their text forms. Stored instants are UTC ISO-8601 texts
// ending in "Z"; settings keep local date-times without a zone; a test date is YYYY-MM-DD.
// Local time is the process's local zone as GLib sees it.

#include <chrono>
#include <compare>
#include <optional>
#include <string>

namespace qv {

using Instant = std::chrono::system_clock::time_point;

// A day on the local calendar.
struct LocalDate {
    int year = 1970;
    int month = 1;
    int day = 1;

    // The calendar day before (month and year boundaries roll over).
    LocalDate previous() const;
    LocalDate next() const;
    // Calendar days from this date to `later` (negative when later is earlier).
    int daysUntil(const LocalDate& later) const;
    auto operator<=>(const LocalDate&) const = default;
};

// The local calendar date of an instant.
LocalDate localDate(Instant t);
// localDate for many instants in a row: instants of the same day as the one before need no
// time-zone look-up. Days are told by each instant's own local date, never by a range between
// two midnights, which is wrong where midnight happens twice or not at all.
class LocalDays {
public:
    LocalDate dateOf(Instant t);

private:
    // The instants of the last date found, when the zone's offset holds for all of them.
    bool _valid = false;
    Instant _start;
    Instant _end;
    LocalDate _date;
};

// The first instant of a local calendar day: where the clocks fall back over midnight, the
// first of the two midnights; where they jump over it, the instant of the jump.
Instant localMidnight(const LocalDate& d);
// An instant from local wall-clock fields (for tests and date pickers).
Instant localInstant(int year, int month, int day, int hour = 0, int minute = 0,
                     double seconds = 0);

// "2025-03-05T14:07:09.120Z", with three more digits only when the microseconds are not zero.
std::string formatUtc(Instant t);
// The same form in local time without a zone: "2025-03-05T08:07:09.120".
std::string formatLocal(Instant t);
// The local date as "2025-03-05".
std::string formatDate(Instant t);

// A general ISO-8601 reader: a zone (Z or an offset) gives that instant; without one the text is
// local time; a plain date is local midnight. None for text that is not such a date-time.
std::optional<Instant> tryParseIso(const std::string& text);
// tryParseIso that throws std::invalid_argument instead of giving none.
Instant parseIso(const std::string& text);

} // namespace qv
