#include "src/parent/photo/square_jpeg.h"

namespace qv {

std::vector<unsigned char> squareJpeg(const std::vector<unsigned char>&) {
    throw PictureFormatError();
}

} // namespace qv
