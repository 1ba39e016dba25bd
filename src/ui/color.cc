#include "src/ui/color.h"

#include <cstdio>

namespace qv {

std::string Color::css() const {
    uint32_t v = toArgb();
    char buf[48];
    if ((v >> 24) == 0xFF)
        std::snprintf(buf, sizeof buf, "#%06X", v & 0xFFFFFF);
    else
        std::snprintf(buf, sizeof buf, "rgba(%u,%u,%u,%.3f)", (v >> 16) & 0xFF, (v >> 8) & 0xFF,
                      v & 0xFF, std::clamp(a, 0.0, 1.0));
    return buf;
}

} // namespace qv
