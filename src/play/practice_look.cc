/*
 * Picks the fixed colours of the beads and the feedback panel for light and dark themes. It also
 * measures the contrast between two colours from their relative luminance.
 */
#include "src/play/practice_look.h"

#include <algorithm>
#include <cmath>

namespace qv {

Color beadColour(bool filled, bool dark) {
    if (filled)
        return Color::rgb(0xF2A33A); // the brand's amber
    return dark ? Color::rgb(0x4A524F) : Color::rgb(0xD9D5CC);
}

Color feedbackTint(bool right, bool dark) {
    if (dark)
        return right ? Color::rgb(0x173A2A) : Color::rgb(0x3F2E12);
    return right ? Color::rgb(0xE2F4E8) : Color::rgb(0xFFEFD2);
}

Color feedbackInk(bool dark) {
    return dark ? Color::rgb(0xEEF3F0) : Color::rgb(0x1F2A28);
}

Color feedbackIcon(bool right, bool dark) {
    if (right)
        return dark ? Color::rgb(0x6FD69A) : Color::rgb(0x1E7D45);
    return dark ? Color::rgb(0xF7B955) : Color::rgb(0xA35F12);
}

namespace {
double linear(double c) {
    // Turns a gamma-encoded channel from 0 … 1 into linear light, using a straight segment near
    // black.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double luminance(Color c) {
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}
} // namespace

double contrastRatio(Color a, Color b) {
    const double la = luminance(a), lb = luminance(b);
    // The 0.05 keeps the ratio finite at black: black on white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace qv
