#include "src/ui/glass.h"

#include "src/ui/painting.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace qv {
namespace {

// Device pixels averaged into one pixel of the blur's image, across and down: the blur has no
// detail finer than sigma, so about four image pixels per sigma are enough.
int blockFor(double scale, double sigma) {
    return std::max(1, int(std::lround(scale * sigma / 4)));
}

// Fills the pixels of image that lie outside a surface of w × h whose pixel (0, 0) is image
// pixel (x0, y0) by repeating the surface's edge pixels.
void repeatEdges(const Cairo::RefPtr<Cairo::ImageSurface>& image, int x0, int y0, int w, int h) {
    const int iw = image->get_width(), ih = image->get_height(), stride = image->get_stride();
    const int left = std::clamp(x0, 0, iw), right = std::clamp(x0 + w, 0, iw);
    const int top = std::clamp(y0, 0, ih), bottom = std::clamp(y0 + h, 0, ih);
    if (left >= right || top >= bottom)
        return;
    uint8_t* data = image->get_data();
    for (int y = top; y < bottom; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        std::fill(row, row + left, row[left]);
        std::fill(row + right, row + iw, row[right - 1]);
    }
    for (int y = 0; y < top; ++y)
        std::memcpy(data + y * stride, data + top * stride, size_t(iw) * 4);
    for (int y = bottom; y < ih; ++y)
        std::memcpy(data + y * stride, data + (bottom - 1) * stride, size_t(iw) * 4);
    image->mark_dirty();
}

// Paints the pixels of surface that lie under image, whose pixel (i, j) is device pixel
// (x0 + i, y0 + j) of the mapping that surface shares with every group of its context (pixels
// counted from the device origin, before each surface's own offset).
void paintPixels(const Cairo::RefPtr<Cairo::Context>& ic,
                 const Cairo::RefPtr<Cairo::Surface>& surface, double x0, double y0,
                 Cairo::Extend extend) {
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(surface->cobj(), &sx, &sy);
    // The pattern's space is the surface's user space: the surface's own offset and scale carry
    // it to the surface's pixels, so only the scale is undone here.
    auto pattern = Cairo::SurfacePattern::create(surface);
    cairo_matrix_t toSurface;
    cairo_matrix_init(&toSurface, 1 / sx, 0, 0, 1 / sy, x0 / sx, y0 / sy);
    cairo_pattern_set_matrix(pattern->cobj(), &toSurface);
    pattern->set_filter(Cairo::FILTER_NEAREST);
    pattern->set_extend(extend);
    ic->set_source(pattern);
    ic->paint();
}

// Copies what lies under the box x, y, w, h of cr, widened to whole blocks, into spare when it
// has the size, else into a new image. Inside a pushed group (a parent drawn with opacity, a
// cross-fade) the panel's backdrop is what the group holds so far, over what lies under the
// group; the outermost surface's pixels beyond its edge repeat the edge. Sets the user point of
// the copy's top-left corner and the device pixels per user unit; null when cr is rotated or
// skewed.
Cairo::RefPtr<Cairo::ImageSurface> copyBehind(const Cairo::RefPtr<Cairo::Context>& cr, double x,
                                              double y, double w, double h, int block,
                                              Cairo::RefPtr<Cairo::ImageSurface> spare,
                                              double& originX, double& originY, double& perUnit) {
    auto target = cr->get_target();
    auto group = cr->get_group_target();
    double sx = 1, sy = 1, ox = 0, oy = 0;
    cairo_surface_get_device_scale(target->cobj(), &sx, &sy);
    cairo_surface_get_device_offset(target->cobj(), &ox, &oy);
    cairo_matrix_t m;
    cairo_get_matrix(cr->cobj(), &m);
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0 || sx * m.xx != sy * m.yy)
        return {};
    perUnit = sx * m.xx;
    // Device pixels of user point (0, 0), before any surface's offset.
    const double tx = sx * m.x0, ty = sy * m.y0;
    const double left = perUnit * x + tx, top = perUnit * y + ty;
    const double px = std::floor(left), py = std::floor(top);
    auto whole = [block](double v) { return (int(std::ceil(v)) + block - 1) / block * block; };
    const int pw = whole(left + perUnit * w - px), ph = whole(top + perUnit * h - py);
    originX = (px - tx) / perUnit;
    originY = (py - ty) / perUnit;

    auto image = spare && spare->get_width() == pw && spare->get_height() == ph
                     ? spare
                     : Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, pw, ph);
    auto ic = Cairo::Context::create(image);
    ic->set_operator(Cairo::OPERATOR_SOURCE);
    // Repeating the edge in cairo is slow; for an image it is done here after the copy.
    const bool isImage = cairo_surface_get_type(target->cobj()) == CAIRO_SURFACE_TYPE_IMAGE;
    paintPixels(ic, target, px, py, isImage ? Cairo::EXTEND_NONE : Cairo::EXTEND_PAD);
    if (isImage) {
        image->flush();
        repeatEdges(image, int(-px - ox), int(-py - oy),
                    cairo_image_surface_get_width(target->cobj()),
                    cairo_image_surface_get_height(target->cobj()));
    }
    if (group->cobj() != target->cobj()) {
        // Beyond the group's surface the group holds nothing: what lies under it shows.
        ic->set_operator(Cairo::OPERATOR_OVER);
        paintPixels(ic, group, px, py, Cairo::EXTEND_NONE);
    }
    image->flush();
    return image;
}

bool samePixels(const Cairo::RefPtr<Cairo::ImageSurface>& a,
                const Cairo::RefPtr<Cairo::ImageSurface>& b) {
    if (!a || !b || a->get_width() != b->get_width() || a->get_height() != b->get_height())
        return false;
    const size_t row = size_t(a->get_width()) * 4;
    for (int y = 0; y < a->get_height(); ++y)
        if (std::memcmp(a->get_data() + y * a->get_stride(), b->get_data() + y * b->get_stride(),
                        row) != 0)
            return false;
    return true;
}

// Averages each block × block square of src (whole blocks across and down) into one pixel.
Cairo::RefPtr<Cairo::ImageSurface> shrink(const Cairo::RefPtr<Cairo::ImageSurface>& src,
                                          int block) {
    const int w = src->get_width() / block, h = src->get_height() / block;
    auto out = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, w, h);
    const int n = block * block;
    std::vector<uint32_t> sums(size_t(w) * 4);
    for (int j = 0; j < h; ++j) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = j * block; y < (j + 1) * block; ++y) {
            const uint8_t* p = src->get_data() + y * src->get_stride();
            for (int i = 0; i < w; ++i) {
                uint32_t* sum = &sums[size_t(i) * 4];
                for (int b = 0; b < block; ++b, p += 4) {
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                    sum[3] += p[3];
                }
            }
        }
        uint8_t* q = out->get_data() + j * out->get_stride();
        for (size_t i = 0; i < sums.size(); ++i)
            q[i] = uint8_t((sums[i] + n / 2) / n);
    }
    out->mark_dirty();
    return out;
}

} // namespace

Glass::Glass(Gtk::Widget* content) {
    setContent(content);
}

void Glass::clipContent(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    paint::roundedRect(cr, 0, 0, w, h, 30);
    cr->clip();
}

void Glass::on_unmap() {
    under_.clear();
    scratch_.clear();
    blurred_.clear();
    DrawnBin::on_unmap();
}

void Glass::paintBackground(const Cairo::RefPtr<Cairo::Context>& cr, double w, double h) {
    // Copying what is behind as it is costs little; shrinking, blurring and washing it does, so
    // that is done again only when what is behind has changed.
    const double pad = 2 * kSigma;
    const int block = blockFor(paint::deviceScale(cr), kSigma);
    double originX = 0, originY = 0, perUnit = 1;
    // The copy goes into the one of the frame before last, so no frame allocates a new one.
    auto under = copyBehind(cr, -pad, -pad, w + 2 * pad, h + 2 * pad, block, scratch_, originX,
                            originY, perUnit);
    const bool same = samePixels(under, under_);
    scratch_ = same ? under : under_;
    if (!same) {
        under_ = under;
        blurred_.clear();
        if (under) {
            blurred_ = shrink(under, block);
            paint::gaussianBlur(blurred_, kSigma * perUnit / block);
        }
        blurredAt_[0] = originX;
        blurredAt_[1] = originY;
        blurredPerUnit_ = perUnit / block;
        ++behindChanges_;
    }
    LayerCache::Key key;
    key << w << h << behindChanges_;
    background_.paint(cr, key, 0, 0, w, h, [&](const Cairo::RefPtr<Cairo::Context>& c) {
        paint::roundedRect(c, 0, 0, w, h, 30);
        c->clip();
        if (blurred_) {
            c->save();
            c->translate(blurredAt_[0], blurredAt_[1]);
            c->scale(1 / blurredPerUnit_, 1 / blurredPerUnit_);
            auto pattern = Cairo::SurfacePattern::create(blurred_);
            pattern->set_filter(Cairo::FILTER_BILINEAR);
            pattern->set_extend(Cairo::EXTEND_PAD);
            c->set_source(pattern);
            c->set_operator(Cairo::OPERATOR_SOURCE);
            c->paint();
            c->restore();
        }
        c->set_source_rgba(1, 1, 1, 0.14);
        c->paint();
        auto g = Cairo::LinearGradient::create(0, 0, w, h);
        g->add_color_stop_rgba(0, 1, 1, 1, 0.10);
        g->add_color_stop_rgba(1, 1, 1, 1, 0);
        c->set_source(g);
        c->paint();
        paint::roundedRect(c, 0.5, 0.5, w - 1, h - 1, 29.5);
        c->set_line_width(1);
        c->set_source_rgba(1, 1, 1, 0.22);
        c->stroke();
    });
}

} // namespace qv
