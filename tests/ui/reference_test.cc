// The kit gallery against reviewed reference images, so a change that breaks a piece shows.
// QV_UPDATE_REFERENCE=1 rewrites the references (review them before committing).
#include "tests/kit_gallery/gallery.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace qv {
namespace {

struct Diff {
    long differing = 0, total = 0;
    int worst = 0;
};

// Both surfaces are ARGB32, four bytes a pixel, read row by row through each stride after flush. A
// pixel scores its largest channel difference and counts as differing above 24, so differences of
// 3, 30, 0 and 10 score 30 and count. b must be at least a's size, which the test asserts first.
Diff compare(const Cairo::RefPtr<Cairo::ImageSurface>& a,
             const Cairo::RefPtr<Cairo::ImageSurface>& b) {
    Diff d;
    a->flush();
    b->flush();
    const int w = a->get_width(), h = a->get_height();
    d.total = long(w) * h;
    for (int y = 0; y < h; ++y) {
        const uint8_t* pa = a->get_data() + y * a->get_stride();
        const uint8_t* pb = b->get_data() + y * b->get_stride();
        for (int x = 0; x < w * 4; x += 4) {
            int worst = 0;
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(int(pa[x + c]) - int(pb[x + c])));
            d.worst = std::max(d.worst, worst);
            if (worst > 24)
                ++d.differing;
        }
    }
    return d;
}

struct Case {
    std::optional<AppPalette> palette;
    int scale;
};

class Reference : public ::testing::TestWithParam<Case> {};

TEST_P(Reference, GalleryMatches) {
    const Case c = GetParam();
    const std::string name =
        "kit-" + gallery::themeName(c.palette) + "@" + std::to_string(c.scale) + "x.png";
    const std::string path = std::string(QV_REFERENCE_DIR) + "/" + name;
    auto image = gallery::render(c.palette, c.scale);
    // With QV_UPDATE_REFERENCE starting with 1 the render becomes the reference and the case is
    // skipped rather than compared.
    if (const char* update = std::getenv("QV_UPDATE_REFERENCE"); update && *update == '1') {
        image->write_to_png(path);
        GTEST_SKIP() << "wrote " << path;
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    auto reference = Cairo::ImageSurface::create_from_png(path);
    ASSERT_EQ(image->get_width(), reference->get_width());
    ASSERT_EQ(image->get_height(), reference->get_height());
    Diff d = compare(image, reference);
    const std::string actual = std::string(QV_BUILD_OUT) + "/actual-" + name;
    // The limit is two differing pixels per thousand: at 10000 pixels 20 pass and 21 fail, and
    // only then is the render saved next to the build output.
    if (d.differing * 1000 > d.total * 2) // more than 0.2% of the pixels
        image->write_to_png(actual);
    EXPECT_LE(d.differing * 1000, d.total * 2)
        << d.differing << " of " << d.total << " pixels differ (worst " << d.worst << "); see "
        << actual;
}

// Forest at scale 1, the theme with no palette at scale 1, and berry at scale 2.
INSTANTIATE_TEST_SUITE_P(Kit, Reference,
                         ::testing::Values(Case{AppPalette::forest, 1}, Case{std::nullopt, 1},
                                           Case{AppPalette::berry, 2}));

} // namespace
} // namespace qv

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    qv::gallery::init(argc, argv);
    return RUN_ALL_TESTS();
}
