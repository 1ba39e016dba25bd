#pragma once
// The kit gallery: every drawn piece, every button kind and the type scale in one theme,
// rendered offscreen. Shared by the gallery program and the reference-image test.

#include "src/ui/app_palette.h"

#include <cairomm/surface.h>

#include <optional>
#include <string>

namespace qv::gallery {

// Registers the brand fonts and starts GTK with animations off; call once, first.
void init(int& argc, char**& argv);

// palette: a day palette, or none for the night theme. scale: device pixels per unit.
Cairo::RefPtr<Cairo::ImageSurface> render(std::optional<AppPalette> palette, int scale);

// "forest", …, "night".
std::string themeName(std::optional<AppPalette> palette);

} // namespace qv::gallery
