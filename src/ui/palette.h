#pragma once
// Brand colours, the day and night themes and the HSL shade rule every drawn piece uses.

#include "src/ui/app_palette.h"
#include "src/ui/theme.h"

namespace qv {

namespace brand {
inline constexpr Color deepGreen = Color::rgb(0x1F4D41);
inline constexpr Color mint = Color::rgb(0x7FC8B2);
inline constexpr Color cream = Color::rgb(0xFBF8F2);
inline constexpr Color amber = Color::rgb(0xF2A33A);
inline constexpr Color paleGreen = Color::rgb(0xBFE3D6);
inline constexpr Color rightGreen = Color::rgb(0x2E9D5B);
inline constexpr Color wrongRed = Color::rgb(0xD0453A);
inline constexpr Color streakOrange = Color::rgb(0xE8833A);
inline constexpr Color keyEdge = Color::rgb(0xE6DFD0);
inline constexpr Color brandBrown = Color::rgb(0xA35F12);
inline constexpr Color buttonAmber = Color::rgb(0xF2B33A);
inline constexpr Color buttonAmberText = Color::rgb(0x1A1A1A);
// The introduction's backdrop, top to bottom.
inline constexpr Color introTopLight = Color::rgb(0x1F5A4B);
inline constexpr Color introBottomLight = Color::rgb(0x3E8F79);
inline constexpr Color introTopDark = Color::rgb(0x0B1424);
inline constexpr Color introBottomDark = Color::rgb(0x1B3050);
} // namespace brand

// c with its HSL lightness moved by amount, clamped to 0 … 1; alpha kept.
Color shade(Color c, double amount);

// The day theme of a palette. Rebuilt on every call: cache it where it is used often.
Theme lightThemeFor(AppPalette p);
// The night theme, built once.
const Theme& nightTheme();
// The brand fonts and shapes applied to t.
Theme brandTheme(Theme t);

} // namespace qv
