#include "src/ui/color.h"

#include <charconv>
#include <cstdio>

namespace qv {

std::string Color::css() const {
    uint32_t v = toArgb();
    char buf[48];
    if ((v >> 24) == 0xFF) {
        std::snprintf(buf, sizeof buf, "#%06X", v & 0xFFFFFF);
        return buf;
    }
    // The alpha is written with to_chars: printf would give "0,080" under a decimal-comma
    // locale, and GTK rejects the whole style sheet for it.
    std::snprintf(buf, sizeof buf, "rgba(%u,%u,%u,", (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    std::string out = buf;
    auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, std::clamp(a, 0.0, 1.0), std::chars_format::fixed, 3);
    out.append(buf, end);
    out += ')';
    return out;
}

} // namespace qv
