#include "src/ui/layer_cache.h"

#include "src/ui/painting.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace qv {

// One kept picture and what it was painted for.
struct LayerCache::Picture {
    struct For {
        std::string kind;
        Key key;
        double box[4] = {};
        // The device-pixel mapping, less its whole-pixel translation.
        double scaleX = 0, scaleY = 0, fracX = 0, fracY = 0;
        cairo_surface_type_t type = CAIRO_SURFACE_TYPE_IMAGE;
        bool operator==(const For&) const = default;
    } paintedFor;
    Cairo::RefPtr<Cairo::Surface> surface;
    // The surface's size in the target's units and the target's scale it was made for.
    int units[2] = {};
    double targetScale[2] = {};
    size_t bytes() const {
        return size_t(units[0] * targetScale[0]) * size_t(units[1] * targetScale[1]) * 4;
    }
    // Whether the surface can be painted afresh for a target of this size, scale and type.
    bool fits(int uw, int uh, double sx, double sy, cairo_surface_type_t type) const {
        return units[0] == uw && units[1] == uh && targetScale[0] == sx && targetScale[1] == sy &&
               paintedFor.type == type;
    }
};

namespace {

using Picture = LayerCache::Picture;

// Pictures in use (found again by others of their kind) and pictures let go of lately.
struct Shelf {
    std::vector<std::weak_ptr<Picture>> inUse;
    std::deque<std::shared_ptr<Picture>> spare; // most recent first
    size_t spareBytes = 0;
    // Enough for the pieces of a screen or two at scale 2.
    static constexpr size_t kSpareBudget = 48u << 20;

    std::shared_ptr<Picture> find(const Picture::For& f) {
        for (auto it = spare.begin(); it != spare.end(); ++it)
            if ((*it)->paintedFor == f) {
                auto p = *it;
                spareBytes -= p->bytes();
                spare.erase(it);
                inUse.push_back(p);
                return p;
            }
        std::erase_if(inUse, [](const std::weak_ptr<Picture>& w) { return w.expired(); });
        for (auto& w : inUse)
            if (auto p = w.lock(); p && p->paintedFor == f)
                return p;
        return nullptr;
    }

    // A spare surface of this size to paint afresh, so no fresh memory is touched.
    std::shared_ptr<Picture> reusable(int uw, int uh, double sx, double sy,
                                      cairo_surface_type_t type) {
        for (auto it = spare.rbegin(); it != spare.rend(); ++it)
            if ((*it)->fits(uw, uh, sx, sy, type)) {
                auto p = *it;
                spareBytes -= p->bytes();
                spare.erase(std::next(it).base());
                return p;
            }
        return nullptr;
    }

    void letGo(std::shared_ptr<Picture> p) {
        // A picture of no kind is never found again, but its surface may still be painted anew.
        if (!p || p.use_count() > 1)
            return;
        spareBytes += p->bytes();
        spare.push_front(std::move(p));
        while (spareBytes > kSpareBudget && !spare.empty()) {
            spareBytes -= spare.back()->bytes();
            spare.pop_back();
        }
    }
};

Shelf& shelf() {
    static Shelf s;
    return s;
}

// Fractions of a pixel closer than this count as the same position.
double quantize(double v) {
    return std::round(v * 256) / 256;
}

} // namespace

LayerCache::LayerCache(std::string kind) : kind_(std::move(kind)) {}

LayerCache::~LayerCache() {
    clear();
}

void LayerCache::clear() {
    shelf().letGo(std::move(picture_));
    picture_.reset();
    reused_ = false;
}

void LayerCache::dropSpare() {
    shelf().spare.clear();
    shelf().spareBytes = 0;
}

void LayerCache::paint(const Cairo::RefPtr<Cairo::Context>& cr, const Key& key, double x, double y,
                       double w, double h, const Draw& draw) {
    reused_ = false;
    if (w <= 0 || h <= 0)
        return;
    const cairo_matrix_t m = paint::toPixels(cr);
    // Kept pixels only line up under scaling and translation; anything else is painted as is.
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0) {
        cr->save();
        draw(cr);
        cr->restore();
        return;
    }
    auto target = cr->get_group_target();
    // The box in pixels, widened to whole pixels; the part of a pixel it starts at shapes the
    // anti-aliasing, so it is part of what the kept pixels depend on.
    const double left = m.xx * x + m.x0, top = m.yy * y + m.y0;
    const double px = std::floor(left), py = std::floor(top);
    Picture::For wanted{kind_,
                        key,
                        {x, y, w, h},
                        m.xx,
                        m.yy,
                        quantize(left - px),
                        quantize(top - py),
                        cairo_surface_get_type(target->cobj())};
    // Layer pixel (i, j) is target pixel (px + i, py + j); a piece moved by whole pixels (a
    // scrolled page) still lines up with what was kept.
    cairo_matrix_t toLayer = m;
    toLayer.x0 -= px;
    toLayer.y0 -= py;

    if (picture_ && picture_->paintedFor == wanted) {
        reused_ = true;
    } else if (auto found = kind_.empty() ? nullptr : shelf().find(wanted)) {
        clear();
        picture_ = std::move(found);
        reused_ = true;
    } else {
        const int pw = int(std::ceil(left + m.xx * w - px));
        const int ph = int(std::ceil(top + m.yy * h - py));
        double sx = 1, sy = 1;
        cairo_surface_get_device_scale(target->cobj(), &sx, &sy);
        // A similar surface takes the target's scale and is sized in its units: ask for enough
        // units to hold pw × ph pixels, then count in pixels.
        const int uw = int(std::ceil(pw / sx)), uh = int(std::ceil(ph / sy));
        // Fresh memory is slow to touch the first time: a surface of the same size that no one
        // else shows (this cache's own while a colour animates, a spare one) is painted again.
        const bool own =
            picture_ && picture_.use_count() == 1 && picture_->fits(uw, uh, sx, sy, wanted.type);
        std::shared_ptr<Picture> p = own ? picture_ : shelf().reusable(uw, uh, sx, sy, wanted.type);
        const bool clean = !p;
        if (!p) {
            p = std::make_shared<Picture>();
            p->surface = Cairo::Surface::create(target, Cairo::CONTENT_COLOR_ALPHA, uw, uh);
            cairo_surface_set_device_scale(p->surface->cobj(), 1, 1);
            p->units[0] = uw;
            p->units[1] = uh;
            p->targetScale[0] = sx;
            p->targetScale[1] = sy;
        }
        if (p != picture_) {
            clear();
            picture_ = p;
            if (!kind_.empty())
                shelf().inUse.push_back(picture_);
        }
        auto lc = Cairo::Context::create(p->surface);
        if (!clean) {
            lc->set_operator(Cairo::OPERATOR_CLEAR);
            lc->paint();
            lc->set_operator(Cairo::OPERATOR_OVER);
        }
        cairo_set_matrix(lc->cobj(), &toLayer);
        draw(lc);
        p->surface->flush();
        p->paintedFor = std::move(wanted);
    }
    cr->save();
    auto pattern = Cairo::SurfacePattern::create(picture_->surface);
    cairo_pattern_set_matrix(pattern->cobj(), &toLayer);
    pattern->set_filter(Cairo::FILTER_NEAREST);
    cr->set_source(pattern);
    cr->paint();
    cr->restore();
}

} // namespace qv
