/*
 * Derives colours and themes for the app's palettes. shade moves a colour's lightness through an
 * HSL round trip, toHsl then fromHsl. lightThemeFor builds a theme from a palette's seed, and
 * nightTheme builds one fixed theme once. Both finish with brandTheme, which sets fonts, button
 * sizes, app bar, card and dialog values last, so these override whatever Theme::material chose.
 */
#include "src/ui/palette.h"

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

struct Hsl {
    double h, s, l;
};

Hsl toHsl(const Color& c) {
    double mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    double l = (mx + mn) / 2.0, d = mx - mn;
    // Grey input has no hue or saturation; returning here also avoids dividing by zero when
    // lightness is 0 or 1.
    if (d == 0.0)
        return {0.0, 0.0, l};
    double s = d / (1.0 - std::abs(2.0 * l - 1.0));
    double h;
    // Hue depends on which channel is largest. In the red case fmod can be negative: (1, 0, 0.5)
    // gives 60 x -0.5 = -30, which becomes 330 below; saturation is clamped against rounding.
    if (mx == c.r)
        h = 60.0 * std::fmod((c.g - c.b) / d, 6.0);
    else if (mx == c.g)
        h = 60.0 * ((c.b - c.r) / d + 2.0);
    else
        h = 60.0 * ((c.r - c.g) / d + 4.0);
    return {h < 0 ? h + 360.0 : h, std::clamp(s, 0.0, 1.0), l};
}

Color fromHsl(const Hsl& v, double alpha) {
    // c is the chroma and x the middle component; the hue's sixth of the circle picks which
    // channels get them, and m lifts all three to the lightness. A hue of 360 falls to the last
    // branch with x zero, which is red.
    double c = (1.0 - std::abs(2.0 * v.l - 1.0)) * v.s;
    double hp = v.h / 60.0;
    double x = c * (1.0 - std::abs(std::fmod(hp, 2.0) - 1.0));
    double r = 0, g = 0, b = 0;
    if (hp < 1)
        r = c, g = x;
    else if (hp < 2)
        r = x, g = c;
    else if (hp < 3)
        g = c, b = x;
    else if (hp < 4)
        g = x, b = c;
    else if (hp < 5)
        r = x, b = c;
    else
        r = c, b = x;
    double m = v.l - c / 2.0;
    return {r + m, g + m, b + m, alpha};
}

// forest is returned both for its own case and for any value outside the listed ones.
const QuorColors& setFor(AppPalette p) {
    switch (p) {
    case AppPalette::sunrise:
        return QuorColors::sunrise();
    case AppPalette::ocean:
        return QuorColors::ocean();
    case AppPalette::berry:
        return QuorColors::berry();
    case AppPalette::forest:
        break;
    }
    return QuorColors::forest();
}

} // namespace

Color shade(Color c, double amount) {
    Hsl v = toHsl(c);
    // amount is added to lightness and clamped, keeping hue, saturation and alpha; grey 0.5 shaded
    // by 0.2 gives 0.7 in every channel.
    v.l = std::clamp(v.l + amount, 0.0, 1.0);
    return fromHsl(v, c.a);
}

Theme lightThemeFor(AppPalette p) {
    // The tonal scheme is derived from the seed, and then its primary is set to the seed itself;
    // the brand colours are replaced with the palette's set before brandTheme.
    ColorScheme scheme = ColorScheme::tonalSpot(paletteSeed(p), false);
    scheme.primary = paletteSeed(p);
    Theme t = Theme::material(scheme, paletteBackground(p), "Nunito");
    t.colors = setFor(p);
    return brandTheme(std::move(t));
}

const Theme& nightTheme() {
    // Built once on the first call and kept for the program's life. The tonal scheme is made with
    // true where lightThemeFor passes false, and most roles are then replaced with fixed values.
    static const Theme theme = [] {
        ColorScheme s = ColorScheme::tonalSpot(Color::rgb(0x2F6F5E), true);
        s.primary = Color::rgb(0x8FD6BF);
        s.onPrimary = Color::rgb(0x0B2A22);
        s.secondary = Color::rgb(0x9CC3F0);
        s.secondaryContainer = Color::rgb(0x24426A);
        s.onSecondaryContainer = Color::rgb(0xE1ECFB);
        s.tertiaryContainer = Color::rgb(0x3A3560);
        s.surface = Color::rgb(0x111C2E);
        s.onSurface = Color::rgb(0xE6ECF5);
        s.onSurfaceVariant = Color::rgb(0xB5C2D6);
        s.surfaceContainerLowest = Color::rgb(0x18263D);
        s.surfaceContainerLow = Color::rgb(0x162338);
        s.surfaceContainer = Color::rgb(0x1A2A42);
        s.surfaceContainerHigh = Color::rgb(0x1F314D);
        s.surfaceContainerHighest = Color::rgb(0x253A59);
        s.outline = Color::rgb(0x5B7090);
        s.outlineVariant = Color::rgb(0x34486A);
        Theme t = Theme::material(s, Color::rgb(0x0E1828), "Nunito");
        t.colors = QuorColors::night();
        return brandTheme(std::move(t));
    }();
    return theme;
}

Theme brandTheme(Theme t) {
    // Sets one text role's family and weight in place on t.
    auto set = [&t](TextRole r, const char* family, int weight) {
        t.style(r).family = family;
        t.style(r).weight = weight;
    };
    using R = TextRole;
    for (R r : {R::displayLarge, R::displayMedium, R::displaySmall})
        set(r, "Fredoka", 700);
    for (R r : {R::headlineLarge, R::headlineMedium, R::headlineSmall, R::titleLarge})
        set(r, "Fredoka", 600);
    for (R r : {R::titleMedium, R::titleSmall})
        set(r, "Nunito", 800);
    for (R r : {R::bodyLarge, R::bodyMedium})
        set(r, "Nunito", 600);
    set(R::bodySmall, "Nunito", 700);
    for (R r : {R::labelLarge, R::labelMedium, R::labelSmall})
        set(r, "Nunito", 800);

    t.filledButton = {64, 52, 18, 16};
    t.outlinedButton = {64, 52, 18, 16};
    // The first two values are the minimum width and height: the elevated button keeps its own and
    // takes only the last two.
    t.elevatedButton = {t.elevatedButton.minWidth, t.elevatedButton.minHeight, 18, 16};
    t.appBarBackground = t.background;
    t.appBarForeground = t.scheme.onSurface;
    // This copies titleLarge after the loops above have set it, so it must stay after them.
    t.appBarTitle = t.style(R::titleLarge);
    // The scheme always carries the lowest container; it stands in for "surface when unset".
    t.cardColor = t.scheme.surfaceContainerLowest;
    t.cardRadius = 22;
    t.dialogRadius = 28;
    return t;
}

} // namespace qv
