#pragma once
// A small pack with real pictures for the item view: one question of each stem layout, one
// whose pictures are missing, one showing nine pictures, and photographs for the matrix.

#include "src/content/content_pack.h"

#include <memory>
#include <string>

namespace qv::testing {

// Colours of the pictures, for reading pixels back.
inline constexpr unsigned kFrogRgb = 0xff0000;  // obj/frog: pure red
inline constexpr unsigned kPhotoRgb = 0x0000ff; // every photograph: pure blue

// Writes the pack into folder (created) and returns its folder.
std::string writePlayPack(const std::string& folder);
// Loads it (runs the main loop until it is read).
std::shared_ptr<const ContentPack> loadPlayPack(const std::string& folder);

} // namespace qv::testing
