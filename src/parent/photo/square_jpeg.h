#pragma once
// The stored form of a profile photograph: a 256 by 256 baseline JPEG of quality 82, cut from
// the middle of any picture. No GTK here: it runs on a worker thread and in unit tests.

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace qv {

// Bytes that are not a picture this program can read. what() is "Not a picture".
class PictureFormatError : public std::runtime_error {
public:
    PictureFormatError() : std::runtime_error("Not a picture") {}
};

// A picture too large to decode safely (in pixels, or a file too big to read).
class PictureTooLargeError : public std::runtime_error {
public:
    PictureTooLargeError() : std::runtime_error("That picture is too large") {}
};

// Side of the stored square, and its JPEG quality.
inline constexpr int kPhotoSide = 256;
inline constexpr int kPhotoQuality = 82;
// Pictures are decoded at no more than this many pixels across and down.
inline constexpr int kPhotoDecodeLimit = 1024;

// Decodes the picture, turns it upright as its EXIF orientation says, cuts the centred square,
// scales it to 256 by 256 by averaging and encodes it as a baseline JPEG of quality 82, with
// the source's other EXIF entries and its colour profile. Transparent areas become white.
// Throws PictureFormatError for bytes that are not a picture (a truncated one included) and
// PictureTooLargeError for one of more than 120 megapixels. Safe on any thread.
std::vector<unsigned char> squareJpeg(const std::vector<unsigned char>& bytes);

} // namespace qv
