#pragma once
// The four day palettes and the picture styles a grown-up chooses between.

#include "src/data/settings.h"
#include "src/ui/color.h"

#include <string_view>

namespace qv {

// The palettes' names and picture styles live with the settings; these are how they look.
std::string_view paletteLabel(AppPalette p);
Color paletteSeed(AppPalette p);
Color paletteBackground(AppPalette p);

} // namespace qv
