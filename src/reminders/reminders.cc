#include "src/reminders/reminders.h"

namespace qv {

// Stubs that never schedule a reminder; schedule always reports false.
Task<bool> NoReminders::schedule(ReminderTime) {
    co_return false;
}

Task<void> NoReminders::cancel() {
    co_return;
}

} // namespace qv
