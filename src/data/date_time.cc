/*
 * Converts between chrono instants, local calendar dates and ISO-8601 text through GLib's
 * date-time and time-zone calls. An instant is split into whole Unix seconds, which is all GLib is
 * given, and the microseconds within them, which formatting adds back. LocalDays caches the UTC
 * range of the last local day it found, so later instants of that day skip the zone look-up.
 * localMidnight tries the offsets in force around a day's wall-clock midnight and checks each
 * candidate through localDate. Unique pointers with GLib deleters release each date-time and zone
 * on every path, including throws.
 */
#include "src/data/date_time.h"

#include <glib.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

namespace qv {

namespace {

using namespace std::chrono;

struct DateTimeUnref {
    void operator()(GDateTime* d) const { g_date_time_unref(d); }
};
using DateTimePtr = std::unique_ptr<GDateTime, DateTimeUnref>;

struct TimeZoneUnref {
    void operator()(GTimeZone* z) const { g_time_zone_unref(z); }
};
using ZonePtr = std::unique_ptr<GTimeZone, TimeZoneUnref>;

// Rounds towards negative infinity, unlike C++ division: floorDiv(-1, 86400) is -1, so the last
// second before 1970 falls on day -1.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

sys_days sysDaysOf(const LocalDate& d) {
    return sys_days(year_month_day{std::chrono::year(d.year), std::chrono::month(unsigned(d.month)),
                                   std::chrono::day(unsigned(d.day))});
}

// The date of a day counted from 1970-01-01.
LocalDate dateOfDay(std::int64_t day) {
    year_month_day ymd{sys_days(days(day))};
    return {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))};
}

// Whole seconds and the microseconds within that second, flooring towards the past.
std::pair<std::int64_t, int> split(Instant t) {
    // Example: 1.5 s before the epoch is -1500000 us. Truncation gives -1 s and -500000 us, which
    // are corrected to -2 s and 500000 us.
    auto us = duration_cast<microseconds>(t.time_since_epoch()).count();
    std::int64_t secs = us / 1000000;
    std::int64_t rest = us % 1000000;
    if (rest < 0) {
        rest += 1000000;
        --secs;
    }
    return {secs, int(rest)};
}

DateTimePtr fromInstant(Instant t, bool local) {
    auto [secs, us] = split(t);
    GDateTime* base =
        local ? g_date_time_new_from_unix_local(secs) : g_date_time_new_from_unix_utc(secs);
    // GLib gives null when the seconds lie outside the range it can represent.
    if (!base)
        throw std::out_of_range("instant out of range");
    return DateTimePtr(base);
}

Instant toInstant(GDateTime* d) {
    return Instant(seconds(g_date_time_to_unix(d)) + microseconds(g_date_time_get_microsecond(d)));
}

std::string format(Instant t, bool local) {
    auto d = fromInstant(t, local);
    int us = split(t).second;
    // Milliseconds always appear. The last three microsecond digits follow only when they are not
    // zero: 120500 us gives ".120500", but 120000 gives ".120".
    char buf[48];
    int n =
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d",
                      g_date_time_get_year(d.get()), g_date_time_get_month(d.get()),
                      g_date_time_get_day_of_month(d.get()), g_date_time_get_hour(d.get()),
                      g_date_time_get_minute(d.get()), g_date_time_get_second(d.get()), us / 1000);
    std::string out(buf, n);
    if (us % 1000 != 0) {
        std::snprintf(buf, sizeof buf, "%03d", us % 1000);
        out += buf;
    }
    // Only the UTC form is marked with Z. The local form carries no zone.
    if (!local)
        out += 'Z';
    return out;
}

bool digitsAt(const std::string& s, std::size_t from, std::size_t count) {
    // Too short a text gives false instead of reading past its end.
    if (s.size() < from + count)
        return false;
    for (std::size_t i = from; i < from + count; ++i)
        if (!g_ascii_isdigit(s[i]))
            return false;
    return true;
}

} // namespace

LocalDate LocalDate::previous() const {
    sys_days day = year_month_day{std::chrono::year(year), std::chrono::month(unsigned(month)),
                                  std::chrono::day(unsigned(this->day))};
    // Working on sys_days makes month and year boundaries roll over: 2024-03-01 gives 2024-02-29.
    year_month_day ymd{day - days(1)};
    return {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))};
}

LocalDate LocalDate::next() const {
    sys_days day = year_month_day{std::chrono::year(year), std::chrono::month(unsigned(month)),
                                  std::chrono::day(unsigned(this->day))};
    year_month_day ymd{day + days(1)};
    return {int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))};
}

LocalDate LocalDays::dateOf(Instant t) {
    // The cached date stands only for the half-open range [_start, _end) from the last look-up.
    if (_valid && t >= _start && t < _end)
        return _date;
    // The cache is cleared first, so that a day whose offset changes within it is never cached.
    _valid = false;
    const std::int64_t secs = split(t).first;
    ZonePtr zone(g_time_zone_new_local());
    int interval = g_time_zone_find_interval(zone.get(), G_TIME_TYPE_UNIVERSAL, secs);
    // With no interval for these seconds, a full GLib conversion gives the date, and nothing is
    // cached.
    if (interval < 0) {
        auto d = fromInstant(t, true);
        _date = {g_date_time_get_year(d.get()), g_date_time_get_month(d.get()),
                 g_date_time_get_day_of_month(d.get())};
        return _date;
    }
    const std::int64_t offset = g_time_zone_get_offset(zone.get(), interval);
    // The offset turns UTC seconds into local ones. With offset -18000 at secs 3600, local is
    // -14400, which is day -1, 1969-12-31.
    const std::int64_t day = floorDiv(secs + offset, 86400);
    _date = dateOfDay(day);
    // Every instant of this wall-clock day has the same date as long as the offset holds: the
    // day lies within one interval of the zone when both its ends do.
    const std::int64_t start = day * 86400 - offset;
    const std::int64_t end = start + 86400;
    if (g_time_zone_find_interval(zone.get(), G_TIME_TYPE_UNIVERSAL, start) == interval &&
        g_time_zone_find_interval(zone.get(), G_TIME_TYPE_UNIVERSAL, end - 1) == interval) {
        _start = Instant(seconds(start));
        _end = Instant(seconds(end));
        _valid = true;
    }
    return _date;
}

int LocalDate::daysUntil(const LocalDate& later) const {
    auto toDays = [](const LocalDate& d) {
        return sys_days(year_month_day{std::chrono::year(d.year),
                                       std::chrono::month(unsigned(d.month)),
                                       std::chrono::day(unsigned(d.day))});
    };
    // Example: 2024-02-28 to 2024-03-01 gives 2, because 2024 has a February 29.
    return int((toDays(later) - toDays(*this)).count());
}

LocalDate localDate(Instant t) {
    // Each call uses a fresh LocalDays, so no cache carries over between calls.
    return LocalDays().dateOf(t);
}

Instant localMidnight(const LocalDate& d) {
    // Midnight's wall-clock reading, in seconds as if the zone were UTC; each offset in force
    // around it gives a candidate instant, which counts when its local date is d.
    const std::int64_t wall = std::int64_t(sysDaysOf(d).time_since_epoch().count()) * 86400;
    ZonePtr zone(g_time_zone_new_local());
    std::optional<std::int64_t> first;
    // Probes 15 hours either side of the wall reading pick up the offsets before and after a
    // change near midnight. The earliest candidate that lands on d wins, which gives the first of
    // two midnights.
    for (std::int64_t probe : {wall - 15 * 3600, wall, wall + 15 * 3600}) {
        int interval = g_time_zone_find_interval(zone.get(), G_TIME_TYPE_UNIVERSAL, probe);
        if (interval < 0)
            continue;
        std::int64_t candidate = wall - g_time_zone_get_offset(zone.get(), interval);
        if (localDate(Instant(seconds(candidate))) == d && (!first || candidate < *first))
            first = candidate;
    }
    if (first)
        return Instant(seconds(*first));
    // When no candidate lands on d, GLib's own reading of the wall-clock fields decides.
    return localInstant(d.year, d.month, d.day);
}

Instant localInstant(int year, int month, int day, int hour, int minute, double seconds) {
    // GLib gives null for fields that are no date-time, such as month 13.
    DateTimePtr d(g_date_time_new_local(year, month, day, hour, minute, seconds));
    if (!d)
        throw std::invalid_argument("not a local date-time");
    return toInstant(d.get());
}

std::string formatUtc(Instant t) {
    return format(t, false);
}
std::string formatLocal(Instant t) {
    return format(t, true);
}
std::string formatDate(Instant t) {
    // The first ten characters of the local form are the YYYY-MM-DD date.
    return format(t, true).substr(0, 10);
}

std::optional<Instant> tryParseIso(const std::string& text) {
    // GLib wants a time part; a plain calendar date is read here as local midnight.
    if (text.size() == 10 && digitsAt(text, 0, 4) && text[4] == '-' && digitsAt(text, 5, 2) &&
        text[7] == '-' && digitsAt(text, 8, 2)) {
        // The digit checks above mean stoi only sees digits here. An impossible day such as
        // 2025-02-30 makes GLib give null, so the result is none.
        DateTimePtr d(g_date_time_new_local(std::stoi(text.substr(0, 4)),
                                            std::stoi(text.substr(5, 2)),
                                            std::stoi(text.substr(8, 2)), 0, 0, 0));
        if (!d)
            return std::nullopt;
        return toInstant(d.get());
    }
    // Text without a zone is read in this local zone. The zone is released right after the call.
    GTimeZone* local = g_time_zone_new_local();
    DateTimePtr d(g_date_time_new_from_iso8601(text.c_str(), local));
    g_time_zone_unref(local);
    if (!d)
        return std::nullopt;
    return toInstant(d.get());
}

Instant parseIso(const std::string& text) {
    auto t = tryParseIso(text);
    if (!t)
        throw std::invalid_argument("Not a date-time: " + text);
    return *t;
}

} // namespace qv
