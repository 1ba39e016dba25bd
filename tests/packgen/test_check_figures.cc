// The paper-folding check folds a simulated sheet: holes go through every layer under them and
// nowhere else, and the worked solution's outlines and holes must be the sheet as it lies.

#include "tests/packgen/pack_context.h"
#include "tests/packgen/png_bytes.h"
#include "tools/packgen/check_figures.h"
#include "tools/packgen/check_rules.h"

#include "content_model/generators/generator.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>

namespace qv::packgen {
namespace {

Json hole(double x, double y, double r = 0.03) {
    return Json{{"c", {x, y}}, {"r", r}, {"shape", "circle"}, {"dir", {0.0, -1.0}}};
}

Json holes(std::initializer_list<std::pair<double, double>> at) {
    Json a = Json::array();
    for (auto [x, y] : at)
        a.push_back(hole(x, y));
    return a;
}

Json poly(std::initializer_list<std::pair<double, double>> at) {
    Json a = Json::array();
    for (auto [x, y] : at)
        a.push_back({x, y});
    return a;
}

Json fold(double px, double py, double dx, double dy, double keep) {
    return Json{{"point", {px, py}}, {"dir", {dx, dy}}, {"keep", keep}};
}

Json item(const Json& folds, const Json& punched, const Json& values, const Json& stages) {
    Json it;
    it["rule"] = Json{{"kind", "fold"}, {"folds", folds}, {"punched", punched}, {"values", values}};
    it["choices"] = Json::array();
    for (std::size_t i = 0; i < values.size(); ++i)
        it["choices"].push_back(Json{{"id", std::string(1, char('A' + i))}});
    it["answer"] = "A";
    Json sfolds = folds;
    for (auto& f : sfolds)
        f["phrase"] = "the flap over the line";
    it["solution"] =
        Json{{"kind", "paper_folding"}, {"cut", false}, {"folds", sfolds}, {"stages", stages}};
    return it;
}

// The left half folded over the right, then the top right corner folded in along the line
// through (0.75, 0) and (1, 0.25). A hole under the folded corner goes through four layers; a
// hole lower down goes through two only.
Json cornerItem() {
    const Json folds = {fold(0.5, 0, 0, 1, -1), fold(0.75, 0, 0.25, 0.25, 1)};
    const Json open =
        holes({{0.8, 0.17}, {0.2, 0.17}, {0.92, 0.05}, {0.08, 0.05}, {0.75, 0.7}, {0.25, 0.7}});
    const Json values = {
        open, holes({{0.8, 0.17}, {0.2, 0.17}, {0.75, 0.7}, {0.25, 0.7}}), // the corner left out
        holes({{0.8, 0.17},
               {0.2, 0.17},
               {0.92, 0.05},
               {0.08, 0.05},
               {0.75, 0.7},
               {0.25, 0.7},
               {0.5, 0.45}})};
    const Json stages = {Json{{"region", poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}})}, {"holes", open}},
                         Json{{"region", poly({{0.5, 0}, {1, 0}, {1, 1}, {0.5, 1}})},
                              {"holes", holes({{0.8, 0.17}, {0.92, 0.05}, {0.75, 0.7}})}},
                         Json{{"region", poly({{0.5, 0}, {0.75, 0}, {1, 0.25}, {1, 1}, {0.5, 1}})},
                              {"holes", holes({{0.8, 0.17}, {0.75, 0.7}})}}};
    return item(folds, holes({{0.8, 0.17}, {0.75, 0.7}}), values, stages);
}

TEST(FoldCheck, SoundCornerFoldPasses) {
    EXPECT_EQ(checkFoldRule(cornerItem()), "");
}

TEST(FoldCheck, EachPhysicallyWrongItemIsNamed) {
    struct Case {
        const char* what;
        std::function<void(Json&)> breakIt;
        std::string message;
    };
    const std::vector<Case> cases{
        {"the key forgets the layers of the folded corner", [](Json& it) { it["answer"] = "B"; },
         "the rule gives A, the item says B"},
        {"a hole across the edge of the folded corner",
         [](Json& it) { it["rule"]["punched"][0] = hole(0.76, 0.1); },
         "a punched hole runs over the edge of a layer"},
        {"a hole beside the sheet", [](Json& it) { it["rule"]["punched"][1] = hole(0.3, 0.7); },
         "a hole is punched where there is no paper"},
        {"the last step drawn without its folded corner",
         [](Json& it) {
             it["solution"]["stages"][2]["region"] = poly({{0.5, 0}, {1, 0}, {1, 1}, {0.5, 1}});
         },
         "step 2 of the worked solution draws an outline the folded sheet does not have"},
        {"a step showing a copy where no paper lies",
         [](Json& it) {
             it["solution"]["stages"][1]["holes"] =
                 holes({{0.8, 0.17}, {0.92, 0.05}, {0.75, 0.7}, {1.0, 0.0}});
         },
         "step 1 of the worked solution shows holes where the folded sheet does not have them"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json it = cornerItem();
        c.breakIt(it);
        EXPECT_EQ(checkFoldRule(it), c.message);
    }
}

// A slanted fold of a sheet that is no longer square: the folded part sticks out beyond the
// half it lies on, so the outline cannot be the half clipped by the line.
TEST(FoldCheck, SlantedFoldOfAHalfSheetSticksOut) {
    const Json folds = {fold(0.5, 0, 0, 1, -1), fold(0.5, 0, 0.5, 1, -1)};
    const Json open = holes({{0.95, 0.2}, {0.05, 0.2}});
    const Json values = {open, holes({{0.95, 0.2}}),
                         holes({{0.95, 0.2}, {0.05, 0.2}, {0.39, 0.48}})};
    auto stages = [&](const Json& last) {
        return Json{Json{{"region", poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}})}, {"holes", open}},
                    Json{{"region", poly({{0.5, 0}, {1, 0}, {1, 1}, {0.5, 1}})},
                         {"holes", holes({{0.95, 0.2}})}},
                    Json{{"region", last}, {"holes", holes({{0.95, 0.2}})}}};
    };
    // As drawn when a slanted fold was taken for a square's: the kept triangle alone.
    const Json clipped = poly({{0.5, 0}, {1, 0}, {1, 1}});
    EXPECT_EQ(checkFoldRule(item(folds, holes({{0.95, 0.2}}), values, stages(clipped))),
              "step 2 of the worked solution draws an outline the folded sheet does not have");
    // The real outline: the kept triangle and the flap turned over it, reaching past x = 1.
    const Json real = poly({{0.5, 0}, {1, 0}, {1, 0.375}, {1.3, 0.6}, {1, 1}});
    EXPECT_EQ(checkFoldRule(item(folds, holes({{0.95, 0.2}}), values, stages(real))), "");
}

using fixtures::packOf;

// Every fold item the generators make, from the youngest level to the oldest, holds up when the
// paper is really folded: the key, and every step the replay animates.
TEST(FoldCheck, GeneratedItemsFoldLikePaperAtEveryLevel) {
    struct Pack {
        gen::PackContext ctx;
        const char* section;
    };
    const std::vector<Pack> packs{{packOf(TestId::cogat, "5/6", 3), "paper_folding"},
                                  {packOf(TestId::cogat, "9", 5), "paper_folding"},
                                  {packOf(TestId::ccat, "13/14", 5), "paper_folding"},
                                  {packOf(TestId::nnat, "C", 5), "spatial_visualization"},
                                  {packOf(TestId::nnat, "F", 5), "spatial_visualization"}};
    int folded = 0;
    for (const auto& p : packs)
        for (int d = 1; d <= 5; ++d)
            for (std::uint64_t seed = 1; seed <= 12; ++seed) {
                const Json item = gen::generatorFor(p.section)->make(p.ctx, d, seed).item.toJson();
                // Spatial visualization also flips figures over a line; those fold nothing.
                if (item["rule"].value("kind", "") != "fold")
                    continue;
                ++folded;
                EXPECT_EQ(checkFoldRule(item), "")
                    << p.ctx.level << " " << p.section << " difficulty " << d << " seed " << seed;
            }
    EXPECT_GT(folded, 190) << "the NNAT levels fold paper too";
}

// Older children fold more often and along slanted lines: the hardest items of the oldest level
// have three folds, one of them slanted or a corner; the easiest of the youngest have one.
TEST(FoldCheck, FoldsGrowWithLevelAndDifficulty) {
    const auto* g = gen::generatorFor("paper_folding");
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        const Json easy = g->make(packOf(TestId::cogat, "5/6", 3), 1, seed).item.toJson();
        EXPECT_EQ(easy["solution"]["folds"].size(), 1u);
        const Json hard = g->make(packOf(TestId::cogat, "13/14", 5), 5, seed).item.toJson();
        ASSERT_EQ(hard["solution"]["folds"].size(), 3u);
        bool slanted = false;
        for (const auto& f : hard["solution"]["folds"])
            slanted =
                slanted || f["phrase"].get<std::string>().find("slanted") != std::string::npos;
        EXPECT_TRUE(slanted) << "seed " << seed;
        EXPECT_GE(hard["rule"]["punched"].size(), 2u);
    }
}

// No analogy hangs on the colour of a shape drawn white.
TEST(FiguresAsDrawn, AnalogiesNeverKeyAHiddenColour) {
    for (const char* level : {"A", "B", "E"})
        for (int d = 1; d <= 5; ++d)
            for (std::uint64_t seed = 1; seed <= 40; ++seed) {
                const auto ctx = packOf(TestId::olsat, level, std::string(level) == "E" ? 5 : 4);
                const Json item =
                    gen::generatorFor("figural_analogies")->make(ctx, d, seed).item.toJson();
                EXPECT_EQ(checkFiguresAsDrawn(item), "")
                    << level << " difficulty " << d << " seed " << seed;
            }
}

// An analogy whose bottom picture is the top one again asks nothing: its answer is a copy of the
// top right picture. Matrices of three changes (shape, fill and colour) once made exactly that.
TEST(FiguresAsDrawn, BottomPictureIsNeverTheTopOneAgain) {
    struct Case {
        TestId test;
        const char* level;
        const char* section;
        int choices;
    };
    const Case cases[] = {{TestId::ccat, "9", "figure_matrices", 5},
                          {TestId::cogat, "13/14", "figure_matrices", 5},
                          {TestId::olsat, "A", "figural_analogies", 4},
                          {TestId::olsat, "E", "figural_analogies", 5}};
    for (const Case& c : cases)
        for (int d = 3; d <= 5; ++d)
            for (std::uint64_t seed = 1; seed <= 40; ++seed) {
                const Json item = gen::generatorFor(c.section)
                                      ->make(packOf(c.test, c.level, c.choices), d, seed)
                                      .item.toJson();
                EXPECT_EQ(checkAnswerRule(item), "")
                    << c.level << " " << c.section << " difficulty " << d << " seed " << seed;
            }
    auto cell = [](const char* shape, const char* colour, const char* pat) {
        return Json{{"shape", shape}, {"colour", colour}, {"pat", pat},  {"size", 2},
                    {"rot", 0},       {"count", 1},       {"inner", ""}, {"mark", -1}};
    };
    Json copy;
    copy["choices"] = {Json{{"id", "A"}}, Json{{"id", "B"}}};
    copy["answer"] = "A";
    copy["rule"] =
        Json{{"kind", "figures"},
             {"op", "analogy"},
             {"a", cell("triangle", "green", "striped")},
             {"b", cell("heart", "blue", "solid")},
             {"c", cell("triangle", "green", "striped")},
             {"values", {cell("heart", "blue", "solid"), cell("triangle", "green", "striped")}}};
    EXPECT_EQ(checkAnswerRule(copy), "the bottom picture is the top one again, so the answer is a "
                                     "copy of the top right picture");
}

// The checker itself: a white shape whose hidden colour decides the answer is caught.
TEST(FiguresAsDrawn, HiddenColourIsNamed) {
    auto cell = [](const char* shape, const char* colour, const char* pat) {
        return Json{{"shape", shape}, {"colour", colour}, {"pat", pat},  {"size", 2},
                    {"rot", 0},       {"count", 1},       {"inner", ""}, {"mark", -1}};
    };
    Json item;
    item["choices"] = {Json{{"id", "A"}}, Json{{"id", "B"}}};
    item["answer"] = "A";
    // White star to striped star; white cross (its colour purple, unseen) to ?
    item["rule"] =
        Json{{"kind", "figures"},
             {"op", "analogy"},
             {"a", cell("star", "blue", "empty")},
             {"b", cell("star", "blue", "striped")},
             {"c", cell("cross", "purple", "empty")},
             {"values", {cell("cross", "purple", "striped"), cell("cross", "blue", "striped")}}};
    EXPECT_EQ(checkFiguresAsDrawn(item),
              "as drawn, with white shapes showing no colour, the rule gives B, the item says A");
}

// A 120 × 120 picture of one filled shape, as PNG bytes.
std::string shapePng(const char* shape, unsigned rgb) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 120, 120);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    if (std::string(shape) == "circle")
        cairo_arc(cr, 60, 60, 40, 0, 2 * M_PI);
    else
        cairo_rectangle(cr, 22, 22, 76, 76);
    cairo_set_source_rgb(cr, (rgb >> 16) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.15, 0.2, 0.22);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return fixtures::pngBytes(s);
}

// The key against one wrong choice, drawn as given: the check is worked out from the pixels.
TEST(ColourVision, ColourAloneMustStayApartInGreyAndToColourBlindEyes) {
    struct Case {
        const char* what;
        std::string key, wrong, message;
    };
    const std::string lost = "the key A and choice B differ only by colours that look alike ";
    const std::vector<Case> cases{
        {"red and blue of one grey", shapePng("circle", 0xe53935), shapePng("circle", 0x1e6fd9),
         lost + "in black and white"},
        {"crimson and olive, apart in grey, alike to a deuteranope", shapePng("circle", 0xb10657),
         shapePng("circle", 0x78725c), lost + "to a child with deuteranopia"},
        {"red and blue of the figure colours", shapePng("circle", 0xbc3123),
         shapePng("circle", 0x2995e9), ""},
        {"one grey, but another shape", shapePng("circle", 0xe53935), shapePng("square", 0x1e6fd9),
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PackView v;
        v.picture = [&](const std::string& name) -> std::optional<std::string> {
            return name == "a.svg" ? c.key : c.wrong;
        };
        Json item;
        item["rule"] = Json{{"kind", "figures"}, {"op", "analogy"}};
        item["answer"] = "A";
        item["choices"] = {Json{{"id", "A"}, {"image", "a.svg"}},
                           Json{{"id", "B"}, {"image", "b.svg"}}};
        EXPECT_EQ(checkColourVision(v, item), c.message);
    }
}

} // namespace
} // namespace qv::packgen
