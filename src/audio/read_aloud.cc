/*
 * The silent voice: say and stop complete at once and nothing is heard.
 */
#include "src/audio/read_aloud.h"

namespace qv {

Task<void> SilentReadAloud::say(std::string) {
    co_return;
}

Task<void> SilentReadAloud::stop() {
    co_return;
}

} // namespace qv
