#include "tools/packgen/check_figures.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace qv::packgen {
namespace {

// ---- colour vision

// A picture as the child sees it on the white card: one sRGB triple a pixel.
struct Pixels {
    int w = 0, h = 0;
    std::vector<std::array<float, 3>> rgb;
};

std::optional<Pixels> decodePng(const std::string& bytes) {
    struct Reader {
        const std::string* data;
        std::size_t at = 0;
    } reader{&bytes};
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
            const float a = format == CAIRO_FORMAT_ARGB32 ? float(v >> 24) : 255.f;
            // Premultiplied colour over white.
            p.rgb.push_back({float((v >> 16) & 255) + 255 - a, float((v >> 8) & 255) + 255 - a,
                             float(v & 255) + 255 - a});
        }
    cairo_surface_destroy(s);
    return p;
}

float linear(float c) {
    c /= 255;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float encoded(float c) {
    c = std::clamp(c, 0.f, 1.f);
    return 255 * (c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f);
}

using Matrix = std::array<std::array<float, 3>, 3>;
// Machado, Oliveira and Fernandes (2009), severity 1.0, on linear RGB.
constexpr Matrix kDeuteranopia{{{0.367322f, 0.860646f, -0.227968f},
                                {0.280085f, 0.672501f, 0.047413f},
                                {-0.011820f, 0.042940f, 0.968881f}}};
constexpr Matrix kProtanopia{{{0.152286f, 1.052583f, -0.204868f},
                              {0.114503f, 0.786281f, 0.099216f},
                              {-0.003882f, -0.048116f, 1.051998f}}};

std::array<float, 3> seenWith(const Matrix& m, const std::array<float, 3>& c) {
    const std::array<float, 3> l{linear(c[0]), linear(c[1]), linear(c[2])};
    std::array<float, 3> out;
    for (int i = 0; i < 3; ++i)
        out[i] = encoded(m[i][0] * l[0] + m[i][1] * l[1] + m[i][2] * l[2]);
    return out;
}

float grey(const std::array<float, 3>& c) {
    return 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2];
}

float distance(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// How two pictures of one size differ: pixels (every other one each way, so about one per
// logical pixel) that differ in full colour, in grey, and to each kind of colour blindness.
struct Difference {
    int colour = 0, grey = 0, deutan = 0, protan = 0;
};

Difference differenceOf(const Pixels& a, const Pixels& b) {
    Difference d;
    for (int y = 0; y < a.h; y += 2)
        for (int x = 0; x < a.w; x += 2) {
            const auto& p = a.rgb[std::size_t(y) * a.w + x];
            const auto& q = b.rgb[std::size_t(y) * b.w + x];
            if (distance(p, q) <= 40)
                continue;
            ++d.colour;
            d.grey += std::abs(grey(p) - grey(q)) > 24;
            d.deutan += distance(seenWith(kDeuteranopia, p), seenWith(kDeuteranopia, q)) > 40;
            d.protan += distance(seenWith(kProtanopia, p), seenWith(kProtanopia, q)) > 40;
        }
    return d;
}

} // namespace

std::string checkColourVision(const PackView& pack, const Json& item) {
    if (!item.contains("rule") || item["rule"].value("kind", "") != "figures")
        return "";
    const std::string answer = item.value("answer", "");
    std::optional<Pixels> key;
    std::vector<std::pair<std::string, Pixels>> wrong;
    for (const auto& ch : item.at("choices")) {
        if (!ch.contains("image"))
            return "";
        const auto bytes = pack.picture(ch["image"]);
        auto pixels = bytes ? decodePng(*bytes) : std::nullopt;
        if (!pixels)
            return "";
        if (ch.value("id", "") == answer)
            key = std::move(pixels);
        else
            wrong.emplace_back(ch.value("id", ""), std::move(*pixels));
    }
    if (!key)
        return "";
    // A difference smaller than this many pixels is a speck, not something a child can see.
    constexpr int kVisible = 25;
    for (const auto& [id, pixels] : wrong) {
        if (pixels.w != key->w || pixels.h != key->h)
            continue;
        const Difference d = differenceOf(*key, pixels);
        if (d.colour < kVisible)
            continue;
        const char* lost = d.grey < kVisible     ? "in black and white"
                           : d.deutan < kVisible ? "to a child with deuteranopia"
                           : d.protan < kVisible ? "to a child with protanopia"
                                                 : nullptr;
        if (lost)
            return "the key " + answer + " and choice " + id +
                   " differ only by colours that look alike " + lost;
    }
    return "";
}

} // namespace qv::packgen
