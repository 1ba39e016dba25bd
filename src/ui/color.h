#pragma once
// A colour with straight (not premultiplied) alpha, channels 0 … 1.

#include <algorithm>
#include <cstdint>
#include <string>

namespace qv {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;

    static constexpr Color argb(uint32_t v) {
        return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0,
                ((v >> 24) & 0xFF) / 255.0};
    }
    // 0xRRGGBB, opaque.
    static constexpr Color rgb(uint32_t v) { return argb(0xFF000000u | v); }

    uint32_t toArgb() const {
        auto c = [](double x) { return uint32_t(std::clamp(x, 0.0, 1.0) * 255.0 + 0.5); };
        return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
    }
    constexpr Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    // Linear interpolation of every channel, t = 0 gives this colour.
    constexpr Color lerp(const Color& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
    bool operator==(const Color& o) const { return toArgb() == o.toArgb(); }

    // "#RRGGBB" when opaque, else "rgba(r,g,b,a)": the forms GTK's CSS parser reads.
    std::string css() const;
};

} // namespace qv
