#include "src/ui/app_palette.h"

namespace qv {
namespace {

struct PaletteInfo {
    std::string_view name, label;
    uint32_t seed, background;
};
constexpr PaletteInfo kPalettes[] = {
    {"forest", "Vik Forest", 0x2F6F5E, 0xFBF8F2},
    {"sunrise", "Sunrise", 0xC2410C, 0xFFF6EE},
    {"ocean", "Ocean", 0x1D4ED8, 0xF1F5FB},
    {"berry", "Berry", 0xBE185D, 0xFBF3F7},
};

struct StyleInfo {
    std::string_view name, title, description;
};
constexpr StyleInfo kStyles[] = {
    {"drawings", "Drawings", "Colourful drawings"},
    {"testDay", "Test-day", "Black-and-white drawings, like the real test and our books"},
    {"realistic", "Realistic", "Photos of real things, where we have them (drawings for the rest)"},
};

const PaletteInfo& info(AppPalette p) {
    return kPalettes[int(p)];
}

} // namespace

std::string_view paletteName(AppPalette p) {
    return info(p).name;
}
std::string toString(AppPalette p) {
    return "AppPalette." + std::string(info(p).name);
}
std::string_view paletteLabel(AppPalette p) {
    return info(p).label;
}
Color paletteSeed(AppPalette p) {
    return Color::rgb(info(p).seed);
}
Color paletteBackground(AppPalette p) {
    return Color::rgb(info(p).background);
}

AppPalette paletteFromName(std::string_view name, AppPalette fallback) {
    for (AppPalette p : kAppPalettes)
        if (info(p).name == name)
            return p;
    return fallback;
}

std::string_view pictureStyleName(PictureStyle s) {
    return kStyles[int(s)].name;
}
std::string_view pictureStyleTitle(PictureStyle s) {
    return kStyles[int(s)].title;
}
std::string_view pictureStyleDescription(PictureStyle s) {
    return kStyles[int(s)].description;
}

PictureStyle pictureStyleFromName(std::string_view name, PictureStyle fallback) {
    for (PictureStyle s : kPictureStyles)
        if (kStyles[int(s)].name == name)
            return s;
    return fallback;
}

} // namespace qv
