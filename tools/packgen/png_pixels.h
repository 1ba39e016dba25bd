#pragma once
// A pack picture as the child sees it on the white card: PNG bytes decoded to one sRGB triple a
// pixel, any transparency laid over white.

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace qv::packgen {

struct Pixels {
    int w = 0, h = 0;
    std::vector<std::array<float, 3>> rgb; // 0-255 per channel, row after row
    const std::array<float, 3>& at(int x, int y) const { return rgb[std::size_t(y) * w + x]; }
};

// None when the bytes are not a PNG cairo can read.
std::optional<Pixels> decodeOnWhite(const std::string& bytes);

} // namespace qv::packgen
