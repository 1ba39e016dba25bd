#pragma once
// The daily practice reminder: its time of day, its stored text, and the service that
// schedules it. This platform schedules nothing (NoReminders).

#include "engine/async/task.h"

#include <optional>
#include <string>

namespace qv {

// A local time of day.
struct ReminderTime {
    int hour = 0;   // 0 ... 23
    int minute = 0; // 0 ... 59
    bool operator==(const ReminderTime&) const = default;
};

// "07:05".
std::string formatReminder(ReminderTime time);
// The whole text must be H:MM or HH:MM with hour < 24 and minute < 60; none otherwise.
std::optional<ReminderTime> parseReminder(const std::optional<std::string>& text);

class Reminders {
public:
    virtual ~Reminders() = default;
    // Whether reminders are offered at all.
    virtual bool supported() const = 0;
    // True when the daily reminder is now set for time.
    virtual Task<bool> schedule(ReminderTime time) = 0;
    virtual Task<void> cancel() = 0;
};

class NoReminders : public Reminders {
public:
    bool supported() const override { return false; }
    Task<bool> schedule(ReminderTime time) override;
    Task<void> cancel() override;
};

} // namespace qv
