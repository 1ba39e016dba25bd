/*
 * Flags a figures item whose key and a wrong choice differ plainly in full colour but hardly at
 * all in grey or under simulated red-green colour blindness. Every choice picture is decoded, and
 * differenceOf compares the key with each wrong choice of the same size on a sampled grid,
 * counting the pixels that stay distinct in each view. The first wrong choice with a visible
 * colour difference that vanishes in some view gives the message, and an empty string means no
 * finding or an item that cannot be checked.
 */
#include "tools/packgen/check_figures.h"
#include "tools/packgen/png_pixels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

namespace qv::packgen {
namespace {

// ---- colour vision

float linear(float c) {
    // Decodes a 0 to 255 sRGB channel into linear light, where the simulation matrices apply.
    c /= 255;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// Clamps first because matrix rows with negative entries can push a channel below 0 or above 1.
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

// Simulates the colour on linear values, one matrix row per output channel, and re-encodes it so
// distances stay on the 0 to 255 scale.
std::array<float, 3> seenWith(const Matrix& m, const std::array<float, 3>& c) {
    const std::array<float, 3> l{linear(c[0]), linear(c[1]), linear(c[2])};
    std::array<float, 3> out;
    for (int i = 0; i < 3; ++i)
        out[i] = encoded(m[i][0] * l[0] + m[i][1] * l[1] + m[i][2] * l[2]);
    return out;
}

// Luma weights, so this is the brightness a black and white print keeps.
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
            // Pixels within 40 are counted nowhere, so every other count is a subset of colour.
            if (distance(p, q) <= 40)
                continue;
            ++d.colour;
            // The comparison adds 0 or 1.
            d.grey += std::abs(grey(p) - grey(q)) > 24;
            d.deutan += distance(seenWith(kDeuteranopia, p), seenWith(kDeuteranopia, q)) > 40;
            d.protan += distance(seenWith(kProtanopia, p), seenWith(kProtanopia, q)) > 40;
        }
    return d;
}

} // namespace

// Returns empty when the item has no figures rule, when any choice lacks a readable picture, or
// when no choice carries the answer id.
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
        auto pixels = bytes ? decodeOnWhite(*bytes) : std::nullopt;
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
        // A wrong choice of another size is skipped rather than reported.
        if (pixels.w != key->w || pixels.h != key->h)
            continue;
        const Difference d = differenceOf(*key, pixels);
        if (d.colour < kVisible)
            continue;
        // Grey is tested first, so a choice lost in several views is reported only for black and
        // white.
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
