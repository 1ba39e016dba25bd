/*
 * Gives delay as a Task, so whenAll or withTimeout can take it.
 */
#include "engine/async/timers.h"

namespace qv {

Task<void> sleepFor(unsigned ms) {
    co_await delay(ms);
}

} // namespace qv
