#pragma once
// Plane geometry on the unit square of a flat sheet: (0, 0) top left, y growing downwards.

#include <string>
#include <vector>

namespace qv {

struct V {
    double x = 0;
    double y = 0;

    V operator+(V o) const { return {x + o.x, y + o.y}; }
    V operator-(V o) const { return {x - o.x, y - o.y}; }
    V operator*(double k) const { return {x * k, y * k}; }
    // A zero vector gives non-numbers.
    V unit() const;
    // "(0.500, 1.000)"
    std::string toString() const;
    bool operator==(const V&) const = default;
};

struct Line {
    V point;
    V dir; // need not have length 1
    bool operator==(const Line&) const = default;
};

// The mean of the vertices (not the area centre).
V centroid(const std::vector<V>& points);

// The part of a polygon (convex or not) on one side of a line: where `side` times the signed
// distance is not negative. A vertical line pointing down has positive distance on its left
// (smaller x). Points within 1e-9 of the line count as kept and are output once.
std::vector<V> clip(const std::vector<V>& polygon, const Line& line, double side);

} // namespace qv
