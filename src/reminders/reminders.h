#pragma once
// The service that schedules the daily practice reminder (its time of day is a setting).
// This platform schedules nothing (NoReminders).

#include "engine/async/task.h"
#include "src/data/settings.h"

#include <optional>
#include <string>

namespace qv {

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
