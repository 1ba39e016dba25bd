/*
 * Decodes PNG bytes through cairo and flattens any transparency onto white, keeping float RGB
 * channels in row-major order. A PNG cairo cannot read yields no value.
 */
#include "tools/packgen/png_pixels.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>

namespace qv::packgen {

std::optional<Pixels> decodeOnWhite(const std::string& bytes) {
    struct Reader {
        const std::string* data;
        std::size_t at = 0;
    } reader{&bytes};
    // Returns a read error instead of reading past the end, so truncated bytes fail the decode.
    auto read = [](void* closure, unsigned char* out, unsigned int n) {
        auto* r = static_cast<Reader*>(closure);
        if (r->at + n > r->data->size())
            return CAIRO_STATUS_READ_ERROR;
        std::memcpy(out, r->data->data() + r->at, n);
        r->at += n;
        return CAIRO_STATUS_SUCCESS;
    };
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(read, &reader);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return std::nullopt;
    }
    Pixels p;
    p.w = cairo_image_surface_get_width(s);
    p.h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const int format = cairo_image_surface_get_format(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    p.rgb.reserve(std::size_t(p.w) * p.h);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            std::uint32_t v;
            std::memcpy(&v, data + y * stride + x * 4, 4);
            // Formats without alpha count as fully opaque, so their channels pass through
            // unchanged.
            const float a = format == CAIRO_FORMAT_ARGB32 ? float(v >> 24) : 255.f;
            // Premultiplied colour over white.
            p.rgb.push_back({float((v >> 16) & 255) + 255 - a, float((v >> 8) & 255) + 255 - a,
                             float(v & 255) + 255 - a});
        }
    cairo_surface_destroy(s);
    return p;
}

} // namespace qv::packgen
