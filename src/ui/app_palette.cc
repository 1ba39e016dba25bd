/*
 * Maps each AppPalette to a label, a seed colour and a page background, all from one table.
 */
#include "src/ui/app_palette.h"

namespace qv {
namespace {

struct PaletteInfo {
    std::string_view label;
    uint32_t seed, background;
};
// In the order of AppPalette.
constexpr PaletteInfo kPalettes[] = {
    {"Vik Forest", 0x2F6F5E, 0xFBF8F2},
    {"Sunrise", 0xC2410C, 0xFFF6EE},
    {"Ocean", 0x1D4ED8, 0xF1F5FB},
    {"Berry", 0xBE185D, 0xFBF3F7},
};

const PaletteInfo& info(AppPalette p) {
    // The enum's integer value is the index, so p must be one of the four listed palettes.
    return kPalettes[int(p)];
}

} // namespace

std::string_view paletteLabel(AppPalette p) {
    return info(p).label;
}
Color paletteSeed(AppPalette p) {
    return Color::rgb(info(p).seed);
}
Color paletteBackground(AppPalette p) {
    return Color::rgb(info(p).background);
}

} // namespace qv
