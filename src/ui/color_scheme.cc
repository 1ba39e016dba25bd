/*
 * Derives a Material-style colour scheme from one seed. The seed's HCT hue feeds six tonal
 * palettes of fixed chroma, and each role takes one tone from one palette, chosen by the light or
 * dark side. lerp blends two schemes role by role.
 */
#include "src/ui/color_scheme.h"

#include "src/ui/hct.h"
#include "src/ui/tonal_palette.h"

namespace qv {

ColorScheme ColorScheme::tonalSpot(Color seed, bool dark) {
    Hct source = Hct::fromArgb(seed.toArgb());
    const double h = source.hue();
    // Primary, secondary, neutral and neutral-variant share the seed hue at falling chroma;
    // tertiary turns the hue by 60 degrees, and error ignores the seed (hue 25, chroma 84). Only
    // the seed's hue is used, so two seeds with the same hue give the same scheme.
    const TonalPalette p(h, 36.0), s(h, 16.0), t(h + 60.0, 24.0), n(h, 6.0), nv(h, 8.0),
        e(25.0, 84.0);
    auto c = [](const TonalPalette& pal, double tone) { return Color::argb(pal.tone(tone)); };
    // Light tone, dark tone.
    auto role = [&](const TonalPalette& pal, double light, double darkTone) {
        return c(pal, dark ? darkTone : light);
    };

    ColorScheme r;
    r.dark = dark;
    // Primary is tone 40 on light and 80 on dark; its "on" colour takes the far end (100 or 20) so
    // text on it contrasts.
    r.primary = role(p, 40, 80);
    r.onPrimary = role(p, 100, 20);
    r.primaryContainer = role(p, 90, 30);
    r.onPrimaryContainer = role(p, 10, 90);
    r.secondary = role(s, 40, 80);
    r.onSecondary = role(s, 100, 20);
    r.secondaryContainer = role(s, 90, 30);
    r.onSecondaryContainer = role(s, 10, 90);
    r.tertiary = role(t, 40, 80);
    r.onTertiary = role(t, 100, 20);
    r.tertiaryContainer = role(t, 90, 30);
    r.onTertiaryContainer = role(t, 10, 90);
    r.error = role(e, 40, 80);
    r.onError = role(e, 100, 20);
    r.errorContainer = role(e, 90, 30);
    r.onErrorContainer = role(e, 10, 90);
    // Surfaces come from the near-neutral palette, at 98 on light and 6 on dark. The containers
    // step from lowest to highest through tones 100 to 90 on light and 4 to 22 on dark.
    r.surface = role(n, 98, 6);
    r.onSurface = role(n, 10, 90);
    r.onSurfaceVariant = role(nv, 30, 80);
    r.surfaceDim = role(n, 87, 6);
    r.surfaceBright = role(n, 98, 24);
    r.surfaceContainerLowest = role(n, 100, 4);
    r.surfaceContainerLow = role(n, 96, 10);
    r.surfaceContainer = role(n, 94, 12);
    r.surfaceContainerHigh = role(n, 92, 17);
    r.surfaceContainerHighest = role(n, 90, 22);
    r.outline = role(nv, 50, 60);
    r.outlineVariant = role(nv, 80, 30);
    r.inverseSurface = role(n, 20, 90);
    r.onInverseSurface = role(n, 95, 20);
    r.inversePrimary = role(p, 80, 40);
    // Shadow and scrim are black on both sides.
    r.shadow = Color::rgb(0x000000);
    r.scrim = Color::rgb(0x000000);
    return r;
}

ColorScheme ColorScheme::lerp(const ColorScheme& o, double t) const {
    ColorScheme r = *this;
    // Member pointers to every colour role. A role missing from this list keeps this scheme's
    // value, because r starts as a copy of *this.
    Color ColorScheme::*roles[] = {&ColorScheme::primary,
                                   &ColorScheme::onPrimary,
                                   &ColorScheme::primaryContainer,
                                   &ColorScheme::onPrimaryContainer,
                                   &ColorScheme::secondary,
                                   &ColorScheme::onSecondary,
                                   &ColorScheme::secondaryContainer,
                                   &ColorScheme::onSecondaryContainer,
                                   &ColorScheme::tertiary,
                                   &ColorScheme::onTertiary,
                                   &ColorScheme::tertiaryContainer,
                                   &ColorScheme::onTertiaryContainer,
                                   &ColorScheme::error,
                                   &ColorScheme::onError,
                                   &ColorScheme::errorContainer,
                                   &ColorScheme::onErrorContainer,
                                   &ColorScheme::surface,
                                   &ColorScheme::onSurface,
                                   &ColorScheme::onSurfaceVariant,
                                   &ColorScheme::surfaceDim,
                                   &ColorScheme::surfaceBright,
                                   &ColorScheme::surfaceContainerLowest,
                                   &ColorScheme::surfaceContainerLow,
                                   &ColorScheme::surfaceContainer,
                                   &ColorScheme::surfaceContainerHigh,
                                   &ColorScheme::surfaceContainerHighest,
                                   &ColorScheme::outline,
                                   &ColorScheme::outlineVariant,
                                   &ColorScheme::inverseSurface,
                                   &ColorScheme::onInverseSurface,
                                   &ColorScheme::inversePrimary,
                                   &ColorScheme::shadow,
                                   &ColorScheme::scrim};
    for (auto m : roles)
        r.*m = (this->*m).lerp(o.*m, t);
    // dark cannot blend, so it switches at the midpoint: at t = 0.5 it is already o's.
    r.dark = t < 0.5 ? dark : o.dark;
    return r;
}

} // namespace qv
