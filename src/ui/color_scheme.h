#pragma once
// The standard colour roles of a Material 3 scheme.

#include "src/ui/color.h"

namespace qv {

struct ColorScheme {
    bool dark = false;
    Color primary, onPrimary, primaryContainer, onPrimaryContainer;
    Color secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    Color tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    Color error, onError, errorContainer, onErrorContainer;
    Color surface, onSurface, onSurfaceVariant, surfaceDim, surfaceBright;
    Color surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
    Color outline, outlineVariant, inverseSurface, onInverseSurface, inversePrimary;
    Color shadow, scrim;

    // The tonal-spot scheme of a seed colour: calm palettes around the seed's hue, tones
    // chosen per role for the light or the dark side.
    static ColorScheme tonalSpot(Color seed, bool dark);

    // Every role blended towards o by t.
    ColorScheme lerp(const ColorScheme& o, double t) const;
};

} // namespace qv
