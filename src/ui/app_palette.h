#pragma once
// The four day palettes and the picture styles a grown-up chooses between.

#include "src/ui/color.h"

#include <array>
#include <string>
#include <string_view>

namespace qv {

enum class AppPalette { forest, sunrise, ocean, berry };

inline constexpr std::array<AppPalette, 4> kAppPalettes{AppPalette::forest, AppPalette::sunrise,
                                                        AppPalette::ocean, AppPalette::berry};

std::string_view paletteName(AppPalette p);
// "AppPalette.forest" and so on.
std::string toString(AppPalette p);
std::string_view paletteLabel(AppPalette p);
Color paletteSeed(AppPalette p);
Color paletteBackground(AppPalette p);
// By exact name; fallback for anything else.
AppPalette paletteFromName(std::string_view name, AppPalette fallback = AppPalette::forest);

enum class PictureStyle { drawings, testDay, realistic };

inline constexpr std::array<PictureStyle, 3> kPictureStyles{
    PictureStyle::drawings, PictureStyle::testDay, PictureStyle::realistic};

std::string_view pictureStyleName(PictureStyle s);
std::string_view pictureStyleTitle(PictureStyle s);
std::string_view pictureStyleDescription(PictureStyle s);
PictureStyle pictureStyleFromName(std::string_view name,
                                  PictureStyle fallback = PictureStyle::drawings);

} // namespace qv
