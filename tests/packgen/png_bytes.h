#pragma once
// A drawn test picture as the PNG bytes a pack stores.

#include <cairo.h>

#include <string>

namespace qv::packgen::fixtures {

// Encodes the surface and releases it.
inline std::string pngBytes(cairo_surface_t* s) {
    std::string bytes;
    cairo_surface_write_to_png_stream(
        s,
        [](void* out, const unsigned char* data, unsigned int n) {
            static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), n);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(s);
    return bytes;
}

} // namespace qv::packgen::fixtures
