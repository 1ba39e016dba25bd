#pragma once
// Draws picture descriptions (content_model/generators/picture.h) with Cairo, and object
// pictures from Noto Color Emoji through Pango.

#include "content_model/json.h"

#include <string>

namespace qv::packgen {

// Pixels per logical pixel in the stored PNGs: pictures stay crisp when the item view shows
// them up to 1.8 times their natural size.
inline constexpr double kDensity = 2.0;

// The drawing as PNG bytes, kDensity pixels per logical pixel. Throws std::runtime_error for an
// element it cannot draw (an unknown object, a shape kind it does not know). Thread-safe.
std::string renderPng(const Json& drawing);

// True when the emoji font draws the text as one coloured glyph cluster without missing glyphs.
bool emojiDrawable(const std::string& text);

// The licence of the emoji font, shipped beside the pictures drawn from it. Throws
// std::runtime_error when the source tree's copy cannot be read.
std::string emojiLicence();

} // namespace qv::packgen
