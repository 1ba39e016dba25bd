// Vectors, centroids and clipping a polygon against a fold line.

#include "content_model/figures/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv {
namespace {

const std::vector<V> kSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const Line kMiddle{{0.5, 0}, {0, 1}}; // vertical, through x = 0.5, pointing down

TEST(Geometry, VectorArithmeticAndText) {
    EXPECT_EQ(V(1, 2) + V(0.5, -1), V(1.5, 1));
    EXPECT_EQ(V(1, 2) - V(0.5, -1), V(0.5, 3));
    EXPECT_EQ(V(1, -2) * 3, V(3, -6));
    V u = V(3, 4).unit();
    EXPECT_DOUBLE_EQ(u.x, 0.6);
    EXPECT_DOUBLE_EQ(u.y, 0.8);
    V zero = V{}.unit();
    EXPECT_TRUE(std::isnan(zero.x) && std::isnan(zero.y));
    EXPECT_EQ(V(0.5, 1).toString(), "(0.500, 1.000)");
    EXPECT_EQ(V(-2.25, 1.0 / 3).toString(), "(-2.250, 0.333)");
}

TEST(Geometry, CentroidIsTheMeanOfTheVertices) {
    EXPECT_EQ(centroid(kSquare), V(0.5, 0.5));
    // Not the area centre: a crowd of vertices on one side pulls the mean.
    EXPECT_EQ(centroid({{0, 0}, {0.5, 0}, {1, 0}, {1, 1}}), V(0.625, 0.25));
}

TEST(Geometry, ClipKeepsTheChosenSide) {
    EXPECT_EQ(clip(kSquare, kMiddle, 1), (std::vector<V>{{0, 0}, {0.5, 0}, {0.5, 1}, {0, 1}}));
    EXPECT_EQ(clip(kSquare, kMiddle, -1), (std::vector<V>{{0.5, 0}, {1, 0}, {1, 1}, {0.5, 1}}));
    // The direction's length does not matter, only its sense.
    EXPECT_EQ(clip(kSquare, Line{{0.5, 7}, {0, 40}}, 1), clip(kSquare, kMiddle, 1));
    EXPECT_EQ(clip(kSquare, Line{{0.5, 0}, {0, -1}}, 1), clip(kSquare, kMiddle, -1));
}

TEST(Geometry, ClipWholePolygonsAndVerticesOnTheLine) {
    const std::vector<V> left{{0, 0}, {0.4, 0}, {0.4, 1}, {0, 1}};
    EXPECT_EQ(clip(left, kMiddle, 1), left);
    EXPECT_TRUE(clip(left, kMiddle, -1).empty());
    EXPECT_TRUE(clip({}, kMiddle, 1).empty());

    // A diamond whose top and bottom vertices lie on the line: each is output once and no
    // crossing is added beside them, also when they are off by less than the tolerance.
    const std::vector<V> diamond{{0.5, 0}, {1, 0.5}, {0.5 + 1e-10, 1}, {0, 0.5}};
    EXPECT_EQ(clip(diamond, kMiddle, 1), (std::vector<V>{{0.5, 0}, {0.5 + 1e-10, 1}, {0, 0.5}}));
    EXPECT_EQ(clip(diamond, kMiddle, -1), (std::vector<V>{{0.5, 0}, {1, 0.5}, {0.5 + 1e-10, 1}}));
}

TEST(Geometry, ClipConcavePolygonAgainstADiagonal) {
    // An L shape cut along the diagonal y = x, keeping the part below it (larger y).
    const std::vector<V> ell{{0, 0}, {1, 0}, {1, 0.5}, {0.5, 0.5}, {0.5, 1}, {0, 1}};
    auto kept = clip(ell, Line{{0, 0}, {1, 1}}, 1);
    const std::vector<V> expected{{0, 0}, {0.5, 0.5}, {0.5, 1}, {0, 1}};
    ASSERT_EQ(kept.size(), expected.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_NEAR(kept[i].x, expected[i].x, 1e-12) << i;
        EXPECT_NEAR(kept[i].y, expected[i].y, 1e-12) << i;
    }
    // A crossing between vertices strictly on both sides lands on the line.
    auto other = clip({{0, 1}, {1, 0.25}, {1, 1}}, Line{{0, 0.5}, {1, 0}}, -1);
    ASSERT_EQ(other.size(), 3u);
    EXPECT_NEAR(other[0].x, 2.0 / 3, 1e-12);
    EXPECT_NEAR(other[0].y, 0.5, 1e-12);
    EXPECT_EQ(other[1], V(1, 0.25));
    EXPECT_NEAR(other[2].x, 1, 1e-12);
    EXPECT_NEAR(other[2].y, 0.5, 1e-12);
}

} // namespace
} // namespace qv
