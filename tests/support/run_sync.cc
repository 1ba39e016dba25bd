/*
 * Runs GLib's default main context from tests without blocking: each pass dispatches pending work
 * if there is any, else sleeps a millisecond, until a condition holds or the time is up.
 */
#include "tests/support/run_sync.h"

namespace qv::testing {

bool pumpUntil(const std::function<bool()>& done, int limitMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        if (!g_main_context_iteration(nullptr, FALSE))
            g_usleep(1000);
    }
    return true;
}

void pumpFor(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
        if (!g_main_context_iteration(nullptr, FALSE))
            g_usleep(1000);
}

} // namespace qv::testing
