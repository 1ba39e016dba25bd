#pragma once
// One picture of how items look: stem text, stem pictures by layout and the choices, for
// reviewing generated content by eye.

#include <string>

namespace qv::packgen {

// Draws the item with id `what`, or a few items of every difficulty when `what` is a section
// key (of the listed difficulties only for "key@1,5"), from the pack folder `packDir`, into the
// PNG file `out`, pictures at `scale` times their natural size. Returns the number of items
// drawn; throws std::runtime_error when nothing matches.
int previewItems(const std::string& packDir, const std::string& what, const std::string& out,
                 double scale = 1);

} // namespace qv::packgen
