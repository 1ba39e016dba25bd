// The object library against the installed Noto Color Emoji: every object's emoji is one real
// colour glyph of that font, so no picture falls back to another font, a hex box or a row of
// separate glyphs.
#include "content_model/generators/objects.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <map>
#include <memory>
#include <string>

namespace qv::gen {
namespace {

struct Shaped {
    int visibleGlyphs = 0;
    bool missing = false; // a glyph the font does not have (.notdef or Pango's hex box)
    std::string families; // of every run, joined with ";"
};

// Lays the text out as the pack renderer does (family "Noto Color Emoji", fallback allowed)
// and reports what Pango picked.
Shaped shape(const std::string& text) {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()),
                                                          cairo_destroy);
    std::unique_ptr<PangoLayout, decltype(&g_object_unref)> layout(
        pango_cairo_create_layout(cr.get()), g_object_unref);
    PangoFontDescription* font = pango_font_description_from_string("Noto Color Emoji");
    pango_font_description_set_absolute_size(font, 109 * PANGO_SCALE);
    pango_layout_set_font_description(layout.get(), font);
    pango_font_description_free(font);
    pango_layout_set_text(layout.get(), text.c_str(), -1);
    Shaped out;
    for (GSList* r = pango_layout_get_line_readonly(layout.get(), 0)->runs; r; r = r->next) {
        const auto* run = static_cast<PangoGlyphItem*>(r->data);
        PangoFontDescription* d = pango_font_describe(run->item->analysis.font);
        out.families += std::string(pango_font_description_get_family(d)) + ";";
        pango_font_description_free(d);
        for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
            const PangoGlyphInfo& g = run->glyphs->glyphs[i];
            if ((g.glyph & PANGO_GLYPH_UNKNOWN_FLAG) || g.glyph == 0)
                out.missing = true;
            else if (g.glyph != PANGO_GLYPH_EMPTY && g.geometry.width > 0)
                ++out.visibleGlyphs;
        }
    }
    return out;
}

bool drawnWholeByNoto(const Shaped& s) {
    return s.visibleGlyphs == 1 && !s.missing && s.families == "Noto Color Emoji;";
}

TEST(ObjectEmoji, TheCheckTellsAMissingOrSplitEmojiFromAGoodOne) {
    EXPECT_TRUE(drawnWholeByNoto(shape("🐕")));
    EXPECT_TRUE(drawnWholeByNoto(shape("🐻‍❄️"))); // a joined sequence is one glyph
    EXPECT_FALSE(drawnWholeByNoto(shape("\U0001F8FF")));   // unassigned: no glyph anywhere
    EXPECT_FALSE(drawnWholeByNoto(shape("🐕‍🦁")));  // not a sequence the font joins
    EXPECT_FALSE(drawnWholeByNoto(shape("A")));            // drawn from another font
}

TEST(ObjectEmoji, EveryObjectIsOneGlyphOfNotoColorEmoji) {
    ASSERT_FALSE(objectLibrary().empty());
    std::map<std::string, std::string> byEmoji;
    for (const auto& o : objectLibrary()) {
        const Shaped s = shape(o.emoji);
        EXPECT_TRUE(drawnWholeByNoto(s))
            << o.name << " " << o.emoji << ": " << s.visibleGlyphs << " glyphs from " << s.families
            << (s.missing ? " (some missing)" : "");
        // Two objects drawn alike could not be told apart in a question.
        const auto [it, fresh] = byEmoji.emplace(o.emoji, o.name);
        EXPECT_TRUE(fresh) << o.name << " looks the same as " << it->second;
    }
}

} // namespace
} // namespace qv::gen
