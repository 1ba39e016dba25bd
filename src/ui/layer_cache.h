#pragma once
// A piece's slow layers (soft shadows, sunbursts, glows, gradients) painted once into a surface
// like the one being drawn on, lined up with its pixels, and copied on later frames. The copy
// is a plain pixel-for-pixel blend, so the result matches painting the layers directly.
//
// Caches given a kind share their pictures: every piece of that kind drawing the same thing
// (a page of equal cards, a screen rebuilt after a change) uses one picture, and pictures let go
// of are kept a while for the next piece that needs one.

#include "src/ui/color.h"

#include <cairomm/context.h>
#include <cairomm/surface.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class LayerCache {
public:
    // Everything the layers' look depends on besides the pixel grid: sizes, colours, flags.
    class Key {
    public:
        Key& operator<<(double v) {
            values_.push_back(v);
            return *this;
        }
        Key& operator<<(const Color& c) { return *this << c.r << c.g << c.b << c.a; }
        bool operator==(const Key&) const = default;

    private:
        std::vector<double> values_;
    };

    using Draw = std::function<void(const Cairo::RefPtr<Cairo::Context>&)>;

    // kind: names what the layers are (the same key means the same picture for every cache of
    // this kind); empty keeps the picture to this cache alone.
    explicit LayerCache(std::string kind = {});
    ~LayerCache();
    LayerCache(const LayerCache&) = delete;
    LayerCache& operator=(const LayerCache&) = delete;

    // Paints what draw paints inside the box x, y, w, h (user units of cr). draw runs only when
    // no kept picture has this key, box, scale and position within a device pixel; otherwise
    // the picture is copied. draw must stay inside the box.
    void paint(const Cairo::RefPtr<Cairo::Context>& cr, const Key& key, double x, double y,
               double w, double h, const Draw& draw);
    // True when the last paint copied a kept picture.
    bool reused() const { return reused_; }
    // Lets go of the picture (kept a while for others of the kind).
    void clear();
    // Drops the pictures kept for later, so that the next drawing starts cold.
    static void dropSpare();

    struct Picture;

private:
    std::string kind_;
    std::shared_ptr<Picture> picture_;
    bool reused_ = false;
};

} // namespace qv
