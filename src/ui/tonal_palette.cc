/*
 * Converts the stored hue and chroma at tone t to a packed ARGB colour through HCT.
 */
#include "src/ui/tonal_palette.h"

#include "src/ui/hct.h"

namespace qv {

uint32_t TonalPalette::tone(double t) const {
    return Hct::from(hue_, chroma_, t).toArgb();
}

} // namespace qv
