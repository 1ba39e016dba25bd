/*
 * Vector arithmetic and half-plane clipping for figures. clip walks each polygon edge once,
 * keeping vertices on the chosen side and inserting the crossing point of every edge that passes
 * through the line.
 */
#include "content_model/figures/geometry.h"

#include <charconv>
#include <cmath>

namespace qv {

namespace {
constexpr double kTolerance = 1e-9;
}

V V::unit() const {
    return *this * (1 / std::sqrt(x * x + y * y));
}

std::string V::toString() const {
    // to_chars, not printf: the text reads the same under a decimal-comma locale.
    auto fixed = [](double v) {
        char buf[64];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
        return std::string(buf, end);
    };
    return "(" + fixed(x) + ", " + fixed(y) + ")";
}

V centroid(const std::vector<V>& points) {
    V sum;
    for (V p : points)
        sum = sum + p;
    return sum * (1.0 / static_cast<double>(points.size()));
}

std::vector<V> clip(const std::vector<V>& polygon, const Line& line, double side) {
    V u = line.dir.unit();
    auto d = [&](V v) {
        V w = v - line.point;
        // The 2D cross product of the unit direction with the offset gives the signed distance,
        // and side flips its sign.
        return (u.x * w.y - u.y * w.x) * side;
    };
    std::vector<V> out;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        V r = polygon[i];
        V s = polygon[(i + 1) % polygon.size()];
        double dr = d(r);
        double ds = d(s);
        if (dr >= -kTolerance)
            out.push_back(r);
        // Only a strict crossing adds a point; a vertex within kTolerance was already kept above.
        // dr / (dr − ds) places the crossing: dr = 1 and ds = −3 put it a quarter of the way from
        // r to s.
        if ((dr > kTolerance && ds < -kTolerance) || (dr < -kTolerance && ds > kTolerance))
            out.push_back(r + (s - r) * (dr / (dr - ds)));
    }
    return out;
}

} // namespace qv
