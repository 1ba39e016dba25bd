// The visual kit's pure rules: colour sets, shade, HCT and the generated schemes, key looks,
// width rules, the waves' opacity and the cached layers of drawn pieces.
#include "src/ui/depth.h"
#include "src/ui/hct.h"
#include "src/ui/layer_cache.h"
#include "src/ui/painting.h"
#include "src/ui/palette.h"
#include "src/ui/responsive.h"
#include "src/ui/tonal_palette.h"
#include "src/ui/waves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace qv {
namespace {

// Compares the four bytes of each ARGB value, alpha included, so tolerance 1 allows 0x7F against
// 0x80 in any channel but not 0x7E.
void expectNear(const Color& a, const Color& b, int tolerance = 1) {
    uint32_t x = a.toArgb(), y = b.toArgb();
    for (int shift : {0, 8, 16, 24})
        EXPECT_LE(std::abs(int((x >> shift) & 0xFF) - int((y >> shift) & 0xFF)), tolerance)
            << std::hex << x << " vs " << y;
}

// tile(0) equals tile(3), so forest's three tiles repeat with period three: 4 maps to 1, -1 to 2
// and -3 to 0.
TEST(QuorColors, TileWrapsBothWays) {
    const QuorColors& forest = QuorColors::forest();
    EXPECT_EQ(forest.tile(4), Color::rgb(0x3E5BA9));
    EXPECT_EQ(forest.tile(-1), Color::rgb(0x2F6F5E));
    EXPECT_EQ(forest.tile(-3), Color::rgb(0xB64A33));
    EXPECT_EQ(forest.tile(0), forest.tile(3));
}

TEST(QuorColors, LerpBlendsByPosition) {
    const QuorColors& a = QuorColors::forest();
    const QuorColors& b = QuorColors::night();
    // Blending forest towards night at 0.5 must match blending each colour pair on its own, within
    // one step per channel.
    QuorColors half = a.lerp(&b, 0.5);
    ASSERT_EQ(half.tiles.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        expectNear(half.tiles[i], a.tiles[i].lerp(b.tiles[i], 0.5));
        expectNear(half.clays[i], a.clays[i].lerp(b.clays[i], 0.5));
    }
    // forest clay 0 (#2F6F5E) half-way to night clay 0 (#8FD6BF): #5FA38F.
    expectNear(half.clays[0], Color::rgb(0x5FA38F));
    // The ends of the range give back each set's own values.
    EXPECT_EQ(a.lerp(&b, 1).ink, b.ink);
    EXPECT_EQ(a.lerp(&b, 0).hero, a.hero);
    // No other set: unchanged.
    EXPECT_EQ(a.lerp(nullptr, 0.7).tiles, a.tiles);
    // Lengths follow the first set.
    QuorColors shortSet = b;
    // Cut to one wash: at t 1 the first wash comes from b, and the washes b lacks keep a's values.
    shortSet.washes.resize(1);
    QuorColors mixed = a.lerp(&shortSet, 1);
    ASSERT_EQ(mixed.washes.size(), 3u);
    EXPECT_EQ(mixed.washes[0], b.washes[0]);
    EXPECT_EQ(mixed.washes[2], a.washes[2]);
}

TEST(Shade, MovesHslLightnessAndClamps) {
    const Color white = Color::rgb(0xFFFFFF), black = Color::rgb(0x000000);
    // White and black already sit at the lightness limits, so moving further past them changes
    // nothing; 2.0 pushes mid grey far past 1 and clamps to white.
    EXPECT_EQ(shade(white, 0.1), white);
    EXPECT_EQ(shade(black, -0.1), black);
    EXPECT_EQ(shade(Color::rgb(0x808080), 2.0), white);
    // Pure red at L 0.5 → L 0.6 is #FF3333; hue and saturation stay, alpha too.
    expectNear(shade(Color::rgb(0xFF0000), 0.1), Color::rgb(0xFF3333));
    expectNear(shade(Color::rgb(0x2F6F5E), -0.14), Color::rgb(0x1A3D34), 1);
    // Alpha 0x80 is 128, and shading leaves it as it was.
    EXPECT_NEAR(shade(Color::argb(0x80FF0000), -0.2).a, 128 / 255.0, 1e-9);
}

TEST(Hct, MatchesCam16OfThePrimaries) {
    struct Case {
        uint32_t argb;
        double hue, chroma, tone;
    };
    // Expected hue, chroma and tone for pure red, green, blue and white, each checked to within
    // 0.01.
    const Case cases[] = {{0xFFFF0000, 27.408, 113.357, 53.233},
                          {0xFF00FF00, 142.139, 108.410, 87.737},
                          {0xFF0000FF, 282.788, 87.230, 32.302},
                          {0xFFFFFFFF, 209.492, 2.869, 100.0}};
    for (const Case& c : cases) {
        Hct h = Hct::fromArgb(c.argb);
        EXPECT_NEAR(h.hue(), c.hue, 0.01) << std::hex << c.argb;
        EXPECT_NEAR(h.chroma(), c.chroma, 0.01) << std::hex << c.argb;
        EXPECT_NEAR(h.tone(), c.tone, 0.01) << std::hex << c.argb;
    }
}

TEST(Hct, RoundTripsAndKeepsTone) {
    // The round trip must give back the exact ARGB, with no per-channel tolerance.
    for (uint32_t argb : {0xFF2F6F5Eu, 0xFFC2410Cu, 0xFF1D4ED8u, 0xFFBE185Du, 0xFF777777u}) {
        Hct h = Hct::fromArgb(argb);
        EXPECT_EQ(Hct::from(h.hue(), h.chroma(), h.tone()).toArgb(), argb) << std::hex << argb;
    }
    // A chroma sRGB cannot show at this tone is cut to what it can, tone kept.
    Hct wild = Hct::from(120, 200, 50);
    EXPECT_NEAR(wild.tone(), 50, 0.5);
    EXPECT_LT(wild.chroma(), 200);
    EXPECT_NEAR(wild.hue(), 120, 2);
}

TEST(TonalPalette, BlueTonesMatchTheReference) {
    // A palette on pure blue's hue and chroma; each tone from 100 down to 0 must match its
    // expected colour within two steps per channel.
    TonalPalette blue(Hct::fromArgb(0xFF0000FF).hue(), Hct::fromArgb(0xFF0000FF).chroma());
    const std::pair<double, uint32_t> tones[] = {
        {100, 0xFFFFFFFF}, {95, 0xFFF1EFFF}, {90, 0xFFE0E0FF}, {80, 0xFFBEC2FF},
        {70, 0xFF9DA3FF},  {60, 0xFF7C84FF}, {50, 0xFF5A64FF}, {40, 0xFF343DFF},
        {30, 0xFF0000EF},  {20, 0xFF0001AC}, {10, 0xFF00006E}, {0, 0xFF000000}};
    for (auto [tone, argb] : tones)
        expectNear(Color::argb(blue.tone(tone)), Color::argb(argb), 2);
}

TEST(Themes, DaySchemeKeepsTheSeedAndOrdersItsSurfaces) {
    for (AppPalette p : kAppPalettes) {
        SCOPED_TRACE(toString(p));
        Theme t = lightThemeFor(p);
        EXPECT_FALSE(t.dark());
        EXPECT_EQ(t.scheme.primary, paletteSeed(p));
        EXPECT_EQ(t.background, paletteBackground(p));
        // Listed from lowest to highest; each must be more than one tone lighter than the next, so
        // the light scheme darkens as the containers rise.
        const Color containers[] = {t.scheme.surfaceContainerLowest, t.scheme.surfaceContainerLow,
                                    t.scheme.surfaceContainer, t.scheme.surfaceContainerHigh,
                                    t.scheme.surfaceContainerHighest};
        for (size_t i = 1; i < std::size(containers); ++i)
            EXPECT_GT(Hct::fromArgb(containers[i - 1].toArgb()).tone(),
                      Hct::fromArgb(containers[i].toArgb()).tone() + 1);
        // The generated roles stay on the seed's hue.
        const double seedHue = Hct::fromArgb(paletteSeed(p).toArgb()).hue();
        const double containerHue = Hct::fromArgb(t.scheme.primaryContainer.toArgb()).hue();
        // remainder folds the hue gap into -180 to 180, so hues across the 0/360 seam compare
        // right: 358 against a seed at 2 gives 356, folded to -4, within 5.
        EXPECT_LT(std::abs(std::remainder(containerHue - seedHue, 360.0)), 5);
        // Tones are checked within one: about 90 for the primary container and about 10 for
        // onSurface.
        EXPECT_NEAR(Hct::fromArgb(t.scheme.primaryContainer.toArgb()).tone(), 90, 1);
        EXPECT_NEAR(Hct::fromArgb(t.scheme.onSurface.toArgb()).tone(), 10, 1);
        ASSERT_TRUE(t.colors);
        EXPECT_EQ(t.colors->clays[0], paletteSeed(p)); // the set of the same name
    }
}

TEST(Themes, NightOverridesAndBrandShapes) {
    const Theme& night = nightTheme();
    // Both calls must return the same object, not equal copies.
    EXPECT_EQ(&night, &nightTheme());
    EXPECT_TRUE(night.dark());
    EXPECT_EQ(night.scheme.primary, Color::rgb(0x8FD6BF));
    EXPECT_EQ(night.scheme.surfaceContainerHigh, Color::rgb(0x1F314D));
    EXPECT_EQ(night.background, Color::rgb(0x0E1828));
    EXPECT_EQ(night.colors->ink, Color::rgb(0xCDEFE3));
    // Text styles, button sizes and radii are checked on the night theme through one pointer.
    for (const Theme* t : {&night}) {
        EXPECT_EQ(t->style(TextRole::displayLarge).family, "Fredoka");
        EXPECT_EQ(t->style(TextRole::displayLarge).weight, 700);
        EXPECT_EQ(t->style(TextRole::titleLarge).weight, 600);
        EXPECT_EQ(t->style(TextRole::titleMedium).family, "Nunito");
        EXPECT_EQ(t->style(TextRole::bodySmall).weight, 700);
        EXPECT_EQ(t->style(TextRole::labelSmall).weight, 800);
        EXPECT_EQ(t->style(TextRole::headlineSmall).size, 24);
        EXPECT_GE(t->filledButton.minWidth, 64);
        EXPECT_GE(t->filledButton.minHeight, 52);
        EXPECT_EQ(t->filledButton.radius, 18);
        EXPECT_EQ(t->cardRadius, 22);
        EXPECT_EQ(t->dialogRadius, 28);
        EXPECT_EQ(t->cardColor, t->scheme.surfaceContainerLowest);
        EXPECT_EQ(t->appBarBackground, t->background);
    }
}

TEST(Depth, KeyBackgroundByKindAndState) {
    const Theme day = lightThemeFor(AppPalette::forest);
    const Theme& night = nightTheme();

    KeyLook outlined = keyBackground({}, true, ButtonKind::outlined, {}, day);
    EXPECT_FALSE(outlined.flat);
    EXPECT_EQ(outlined.face, day.scheme.surfaceContainerLowest);
    EXPECT_EQ(outlined.edge, Color::rgb(0xE6DFD0));
    EXPECT_EQ(keyBackground({}, true, ButtonKind::outlined, {}, night).edge,
              shade(night.scheme.surfaceContainerLowest, 0.08));
    // A face almost clear counts as none.
    EXPECT_EQ(keyBackground({}, true, ButtonKind::filled, Color::argb(0x08FF0000), day).face,
              day.scheme.surfaceContainerLowest);

    KeyLook filled = keyBackground({}, true, ButtonKind::filled, {}, day);
    EXPECT_EQ(filled.face, day.scheme.primary);
    EXPECT_EQ(filled.edge, shade(day.scheme.primary, -0.14));
    EXPECT_EQ(filled.top, shade(filled.face, 0.04));
    EXPECT_EQ(filled.offset, 0);
    EXPECT_EQ(filled.edgeBelow, 4);
    EXPECT_FALSE(filled.focusRing);
    EXPECT_EQ(filled.radius, 18);

    // The second flag lightens the face: by 0.03 on the day theme and by 0.04 on the night theme.
    EXPECT_EQ(keyBackground({false, true}, true, ButtonKind::filled, {}, day).face,
              shade(day.scheme.primary, 0.03));
    EXPECT_EQ(keyBackground({false, true}, true, ButtonKind::filled, {}, night).face,
              shade(night.scheme.primary, 0.04));
    KeyLook pressed = keyBackground({false, false, true}, true, ButtonKind::elevated, {}, day);
    // Pressed shifts the face down by 3 and leaves 1 of edge below; the two add up to the resting
    // 0 + 4.
    EXPECT_EQ(pressed.offset, 3);
    EXPECT_EQ(pressed.edgeBelow, 1);
    KeyLook focused = keyBackground({false, false, false, true}, true, ButtonKind::filled, {}, day);
    ASSERT_TRUE(focused.focusRing);
    EXPECT_EQ(*focused.focusRing, brand::amber);
    EXPECT_EQ(focused.focusWidth, 3);

    // The look goes flat with the first flag set, or with the second argument false.
    EXPECT_TRUE(keyBackground({true}, true, ButtonKind::filled, {}, day).flat);
    EXPECT_TRUE(keyBackground({}, false, ButtonKind::filled, {}, day).flat);
}

TEST(Depth, CardShadowOnlyByDay) {
    auto day = cardShadow(lightThemeFor(AppPalette::ocean));
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(day[0].dy, 6);
    EXPECT_EQ(day[0].blur, 18);
    EXPECT_NEAR(day[0].color.a, 0.08, 1e-9);
    EXPECT_TRUE(cardShadow(nightTheme()).empty());
}

TEST(Responsive, WideFromAThousand) {
    struct Case {
        double width;
        bool wide;
        double pageMax, reading, reading700;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The cut is at exactly 1000: 999 is narrow and 1000 wide. Narrow widths have no page limit
    // (infinity) and reading width 560, or 700 when 700 is asked for; wide widths give 1400 and
    // 900 whether or not 700 is asked for.
    for (Case c : {Case{999, false, inf, 560, 700}, Case{1000, true, 1400, 900, 900},
                   Case{390, false, inf, 560, 700}}) {
        Responsive r(c.width);
        EXPECT_EQ(r.screenWidth(), c.width);
        EXPECT_EQ(r.wide(), c.wide) << c.width;
        EXPECT_EQ(r.pageMaxWidth(), c.pageMax) << c.width;
        EXPECT_EQ(r.readingWidth(), c.reading) << c.width;
        EXPECT_EQ(r.readingWidth(700), c.reading700) << c.width;
    }
}

TEST(Palettes, NamesLabelsAndStyles) {
    EXPECT_EQ(toString(AppPalette::berry), "AppPalette.berry");
    EXPECT_EQ(paletteLabel(AppPalette::forest), "Vik Forest");
    EXPECT_EQ(paletteFromName("ocean"), AppPalette::ocean);
    // Names are case-sensitive: "Ocean" is not "ocean", so the given fallback, sunrise, is
    // returned.
    EXPECT_EQ(paletteFromName("Ocean", AppPalette::sunrise), AppPalette::sunrise);
    EXPECT_EQ(pictureStyleTitle(PictureStyle::testDay), "Test-day");
    EXPECT_EQ(pictureStyleFromName("realistic"), PictureStyle::realistic);
    // An unknown picture style name gives drawings.
    EXPECT_EQ(pictureStyleFromName("photos"), PictureStyle::drawings);
}

TEST(Waves, RippleRunsOutwards) {
    // At phase 0.4, an arc with both flags false sits at 0.25, and one with both true is fully
    // opaque.
    EXPECT_EQ(Waves::opacity(1, 0.4, false, false), 0.25);
    EXPECT_EQ(Waves::opacity(2, 0.4, true, true), 1.0);
    // At phase 0 the first arc is brightest; a third later the brightness has reached the next.
    EXPECT_NEAR(Waves::opacity(0, 0, true, false), 1.0, 1e-9);
    EXPECT_NEAR(Waves::opacity(1, 1.0 / 3, true, false), 1.0, 1e-9);
    // Away from its peak an arc dims: arc 1 at phase 0 is under 0.6, while arc 2 at phase 0.8
    // keeps at least 0.3.
    EXPECT_LT(Waves::opacity(1, 0, true, false), 0.6);
    EXPECT_GE(Waves::opacity(2, 0.8, true, false), 0.3);
}

// A soft-shadowed card with a gradient face and a translucent stroke: blurred masks, gradients
// and anti-aliased edges all show in it.
void card(const Cairo::RefPtr<Cairo::Context>& cr, const Color& face) {
    // The shadow is drawn first so it lies under the face; fill_preserve keeps the rounded outline
    // so the same path can be stroked.
    paint::boxShadow(cr, 10, 8, 60, 40, 12, {Color::argb(0x40103020), 0, 6, 18, -4});
    paint::roundedRect(cr, 10, 8, 60, 40, 12);
    // The gradient runs down the card's height, 8 to 48, from near-opaque white to the face
    // colour.
    auto g = Cairo::LinearGradient::create(0, 8, 0, 48);
    g->add_color_stop_rgba(0, 1, 1, 1, 0.9);
    g->add_color_stop_rgba(1, face.r, face.g, face.b, face.a);
    cr->set_source(g);
    cr->fill_preserve();
    cr->set_source_rgba(1, 0.6, 0.2, 0.5);
    cr->set_line_width(1.5);
    cr->stroke();
}

struct Canvas {
    Cairo::RefPtr<Cairo::ImageSurface> surface;
    Cairo::RefPtr<Cairo::Context> cr;
};

// A 100 × 80 canvas at the given scale, cleared to a solid colour, its origin moved by tx, ty.
Canvas canvas(double scale, double tx, double ty) {
    // The surface is 100 × 80 times scale in pixels, and the device scale lets drawing use 100 ×
    // 80 units at any scale: at scale 2 the surface is 200 × 160.
    auto s = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, int(100 * scale), int(80 * scale));
    cairo_surface_set_device_scale(s->cobj(), scale, scale);
    auto cr = Cairo::Context::create(s);
    cr->set_source_rgb(0.2, 0.4, 0.3);
    cr->paint();
    // The translation comes after the clear, so the whole surface is cleared and not just the
    // shifted area.
    cr->translate(tx, ty);
    return {s, cr};
}

// Largest difference of any single byte over a's rows, from 0 to 255; b must be at least a's size.
int worstDifference(const Cairo::RefPtr<Cairo::ImageSurface>& a,
                    const Cairo::RefPtr<Cairo::ImageSurface>& b) {
    // flush makes pending drawing land in the data before it is read directly.
    a->flush();
    b->flush();
    int worst = 0;
    for (int y = 0; y < a->get_height(); ++y)
        for (int x = 0; x < a->get_width() * 4; ++x)
            worst = std::max(worst, std::abs(int(a->get_data()[y * a->get_stride() + x]) -
                                             int(b->get_data()[y * b->get_stride() + x])));
    return worst;
}

TEST(LayerCache, PaintsWhatDrawingDirectlyPaints) {
    const Color face = Color::rgb(0x2F6F5E);
    struct Case {
        double scale, tx, ty;
    };
    // Whole and fractional offsets at scales 1 and 2, so the cached picture must land on the same
    // pixels as direct drawing even off the pixel grid.
    for (Case c : {Case{1, 0, 0}, Case{1, 3.25, 7.5}, Case{2, 0, 0}, Case{2, 10.3, 4.7}}) {
        SCOPED_TRACE(testing::Message() << c.scale << " at " << c.tx << ", " << c.ty);
        Canvas direct = canvas(c.scale, c.tx, c.ty);
        card(direct.cr, face);
        LayerCache cache;
        LayerCache::Key key;
        key << face;
        // Two frames through one cache: the first must draw and the second reuse, both within 2
        // per byte of direct drawing.
        for (int frame = 0; frame < 2; ++frame) {
            Canvas cached = canvas(c.scale, c.tx, c.ty);
            cache.paint(cached.cr, key, 0, 0, 90, 75, [&](const auto& cr) { card(cr, face); });
            EXPECT_EQ(cache.reused(), frame == 1);
            EXPECT_LE(worstDifference(direct.surface, cached.surface), 2);
        }
    }
}

TEST(LayerCache, RedrawsWhenItsKeyOrPixelGridChanges) {
    LayerCache cache;
    int draws = 0;
    Color face = Color::rgb(0x2F6F5E);
    // Each frame builds a fresh key from the current face, so reuse depends on the key's contents,
    // and draws counts each time the cache calls the drawing.
    auto frame = [&](double scale, double tx, double w = 90) {
        Canvas c = canvas(scale, tx, 0);
        LayerCache::Key key;
        key << face;
        cache.paint(c.cr, key, 0, 0, w, 75, [&](const auto& cr) {
            ++draws;
            card(cr, face);
        });
        return c.surface;
    };
    struct Step {
        const char* what;
        double scale, tx, w;
        std::optional<Color> face;
        bool redraws;
    };
    // At scale 1 a move by 4 keeps the pixel grid and reuses the picture, while 4.5 lands between
    // pixels and redraws; a new scale, a wider box and a new colour each redraw, and repeating the
    // last step reuses.
    const Step steps[] = {
        {"first", 1, 0, 90, {}, true},
        {"unchanged", 1, 0, 90, {}, false},
        {"moved by whole pixels", 1, 4, 90, {}, false},
        {"moved by half a pixel", 1, 4.5, 90, {}, true},
        {"scale 2", 2, 4.5, 90, {}, true},
        {"wider box", 2, 4.5, 95, {}, true},
        {"new colour", 2, 4.5, 95, Color::rgb(0xB64A33), true},
        {"same again", 2, 4.5, 95, {}, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.face)
            face = *s.face;
        const int before = draws;
        auto image = frame(s.scale, s.tx, s.w);
        EXPECT_EQ(draws - before, s.redraws ? 1 : 0);
        EXPECT_EQ(cache.reused(), !s.redraws);
        // What shows is always the current look.
        Canvas direct = canvas(s.scale, s.tx, 0);
        card(direct.cr, face);
        EXPECT_LE(worstDifference(direct.surface, image), 2);
    }
}

TEST(LayerCache, CachesOfAKindShareWhatTheyPaint) {
    int draws = 0;
    // Paints one frame through cache with the card in face; the surface shows what it painted.
    auto frame = [&](LayerCache& cache, const Color& face) {
        Canvas c = canvas(2, 0, 0);
        LayerCache::Key key;
        key << face;
        cache.paint(c.cr, key, 0, 0, 90, 75, [&](const auto& cr) {
            ++draws;
            card(cr, face);
        });
        return c.surface;
    };
    auto looksLike = [](const Cairo::RefPtr<Cairo::ImageSurface>& image, const Color& face) {
        Canvas direct = canvas(2, 0, 0);
        card(direct.cr, face);
        return worstDifference(direct.surface, image) <= 2;
    };
    const Color green = Color::rgb(0x2F6F5E), red = Color::rgb(0xB64A33);

    // a and b share the kind test-card and so their pictures; alone has no kind.
    LayerCache a("test-card"), b("test-card"), alone;
    frame(a, green);
    EXPECT_EQ(draws, 1);
    // b asks for the green card a already painted, so it reuses without drawing and draws stays 1.
    EXPECT_TRUE(looksLike(frame(b, green), green));
    EXPECT_TRUE(b.reused());
    EXPECT_EQ(draws, 1);
    frame(alone, green);
    EXPECT_EQ(draws, 2) << "a cache without a kind keeps to itself";

    // A shared picture is never painted over: a changes, b still shows green.
    EXPECT_TRUE(looksLike(frame(a, red), red));
    // a's key is now red, so it draws a third time; b asking for green still gets the green
    // picture without a draw.
    EXPECT_EQ(draws, 3);
    EXPECT_TRUE(looksLike(frame(b, green), green));
    EXPECT_EQ(draws, 3);

    // A picture let go of is kept for the next cache of its kind.
    {
        LayerCache gone("test-card");
        // gone's blue card is the fourth draw; after gone is destroyed, next, of the same kind,
        // shows blue with no further draw.
        frame(gone, Color::rgb(0x3E5BA9));
    }
    EXPECT_EQ(draws, 4);
    LayerCache next("test-card");
    EXPECT_TRUE(looksLike(frame(next, Color::rgb(0x3E5BA9)), Color::rgb(0x3E5BA9)));
    EXPECT_EQ(draws, 4);
}

} // namespace
} // namespace qv
