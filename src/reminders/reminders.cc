#include "src/reminders/reminders.h"

#include <cstdio>

namespace qv {

std::string formatReminder(ReminderTime time) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", time.hour, time.minute);
    return buf;
}

std::optional<ReminderTime> parseReminder(const std::optional<std::string>& text) {
    const std::string s = text.value_or("");
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t colon = s.find(':');
    if (colon == std::string::npos || colon < 1 || colon > 2 || s.size() != colon + 3)
        return std::nullopt;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (i != colon && !digit(s[i]))
            return std::nullopt;
    int hour = std::stoi(s.substr(0, colon));
    int minute = std::stoi(s.substr(colon + 1));
    if (hour >= 24 || minute >= 60)
        return std::nullopt;
    return ReminderTime{hour, minute};
}

Task<bool> NoReminders::schedule(ReminderTime) {
    co_return false;
}

Task<void> NoReminders::cancel() {
    co_return;
}

} // namespace qv
