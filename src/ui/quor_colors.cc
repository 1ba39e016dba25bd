/*
 * Holds the app's fixed colour sets, each made of three lists (tiles, washes and clays) plus an
 * ink and a hero colour. Each set is built from packed RGB values the first time it is asked for.
 * Widgets get the set carried by their theme through of, which falls back to forest, and two sets
 * can be blended with lerp.
 */
#include "src/ui/quor_colors.h"

#include "src/ui/theme.h"

namespace qv {
namespace {

// Converts each packed value with Color::rgb and keeps the order of the lists.
QuorColors make(std::initializer_list<uint32_t> tiles, std::initializer_list<uint32_t> washes,
                std::initializer_list<uint32_t> clays, uint32_t ink, uint32_t hero) {
    auto list = [](std::initializer_list<uint32_t> v) {
        std::vector<Color> out;
        for (uint32_t c : v)
            out.push_back(Color::rgb(c));
        return out;
    };
    return {list(tiles), list(washes), list(clays), Color::rgb(ink), Color::rgb(hero)};
}

} // namespace

Color QuorColors::tile(int i) const {
    int n = int(tiles.size());
    // Wraps any index into range, negative ones included. With 3 tiles, i = -1 gives ((-1 % 3) +
    // 3) % 3 = 2.
    return tiles[((i % n) + n) % n];
}

QuorColors QuorColors::lerp(const QuorColors* other, double t) const {
    if (!other)
        return *this;
    auto blend = [t](const std::vector<Color>& a, const std::vector<Color>& b) {
        // When the lists differ in length, the extra entries of this set stay unblended and the
        // extra entries of other are dropped. A null other returns a copy of this set.
        std::vector<Color> out = a;
        for (size_t i = 0; i < out.size() && i < b.size(); ++i)
            out[i] = a[i].lerp(b[i], t);
        return out;
    };
    return {blend(tiles, other->tiles), blend(washes, other->washes), blend(clays, other->clays),
            ink.lerp(other->ink, t), hero.lerp(other->hero, t)};
}

QuorColors QuorColors::of(const Gtk::Widget& w) {
    const Theme& theme = Theme::of(w);
    // Returns a copy, so later changes to the theme do not alter it.
    return theme.colors ? *theme.colors : forest();
}

const QuorColors& QuorColors::forest() {
    // Each set is a function-local static: it is built on the first call and shared by every call
    // after that.
    static const QuorColors s = make({0xB64A33, 0x3E5BA9, 0x2F6F5E}, {0xE3F0EB, 0xF8E4DC, 0xE3E8F6},
                                     {0x2F6F5E, 0xB64A33, 0x3E5BA9}, 0x1F4D41, 0x1F4D41);
    return s;
}
const QuorColors& QuorColors::sunrise() {
    static const QuorColors s = make({0xC2410C, 0x7C3AED, 0x0F766E}, {0xFDE9DC, 0xEEE6FD, 0xDDF2EF},
                                     {0xC2410C, 0x7C3AED, 0x0F766E}, 0x7C2D12, 0x7C2D12);
    return s;
}
const QuorColors& QuorColors::ocean() {
    static const QuorColors s = make({0x1D4ED8, 0x6D28D9, 0x0E7490}, {0xE0E9FB, 0xEDE5FB, 0xDCF0F4},
                                     {0x1D4ED8, 0x6D28D9, 0x0E7490}, 0x1E3A8A, 0x1E3A8A);
    return s;
}
const QuorColors& QuorColors::berry() {
    static const QuorColors s = make({0xBE185D, 0x6D28D9, 0xB45309}, {0xF8E1EC, 0xEDE5FB, 0xFBEBD9},
                                     {0xBE185D, 0x6D28D9, 0xB45309}, 0x831843, 0x831843);
    return s;
}
const QuorColors& QuorColors::night() {
    static const QuorColors s = make({0x9A3F2C, 0x3E5BA9, 0x2F6F5E}, {0x1F3A33, 0x3A2621, 0x232F4A},
                                     {0x8FD6BF, 0xF2A58F, 0x9CC3F0}, 0xCDEFE3, 0x1B4A3E);
    return s;
}

} // namespace qv
