// Boxes of line pictures laid over each other: the checker makes the missing picture again from
// the pictures shown, under every reading that fits the full rows, and holds the box's kind of
// rule to its level's row.

#include "tests/packgen/png_bytes.h"
#include "tools/packgen/check_nonverbal.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <map>

namespace qv::packgen {
namespace {

// Lines on a 3 × 3 grid of points.
const Json kTop{0, 0, 2, 0}, kBottom{0, 2, 2, 2}, kLeft{0, 0, 0, 2}, kRight{2, 0, 2, 2},
    kMidV{1, 0, 1, 2}, kMidH{0, 1, 2, 1}, kDiag{0, 0, 2, 2}, kAnti{2, 0, 0, 2};

Json pic(std::initializer_list<Json> lines) {
    return Json(lines);
}

// A 2 × 3 box with the choices given; the first choice is the key.
Json box(const Json& rows, std::initializer_list<Json> choices, const std::string& answer = "A") {
    Json item{{"subtest", "reasoning_by_analogy"}, {"answer", answer}};
    item["rule"] = Json{{"kind", "figures"}, {"op", "overlay"}, {"rows", rows}};
    item["rule"]["values"] = Json(choices);
    item["choices"] = Json::array();
    for (std::size_t i = 0; i < choices.size(); ++i)
        item["choices"].push_back(Json{{"id", std::string(1, char('A' + i))}});
    return item;
}

// Rows where the third picture keeps only the lines the first two do not share.
const Json kUnshared{{pic({kTop, kLeft}), pic({kTop, kRight}), pic({kLeft, kRight})},
                     {pic({kMidV, kDiag}), pic({kDiag, kMidH}), nullptr}};
// Rows where the third picture keeps every line of both.
const Json kAll{{pic({kTop, kLeft}), pic({kTop, kRight}), pic({kTop, kLeft, kRight})},
                {pic({kMidV, kDiag}), pic({kDiag, kMidH}), nullptr}};

TEST(OverlayBoxes, TheGapIsMadeAgainFromThePicturesShown) {
    struct Case {
        const char* what;
        Json item;
        std::string want; // "" or a part of the problem named
    };
    const Json unsharedKey = pic({kMidV, kMidH}), allKey = pic({kMidV, kMidH, kDiag});
    const Case cases[] = {
        {"only the unshared lines, near misses offered",
         box(kUnshared, {unsharedKey, allKey, pic({kMidV}), pic({kMidV, kMidH, kTop})}), ""},
        {"every line of both", box(kAll, {allKey, unsharedKey, pic({kMidV, kDiag})}), ""},
        {"the key drawn as two half lines is still the key",
         box(kAll, {pic({kMidV, {0, 0, 1, 1}, {1, 1, 2, 2}, kMidH}), unsharedKey}), ""},
        {"a choice that is the key with a line drawn in halves also fits",
         box(kAll, {allKey, pic({kMidV, kMidH, {0, 0, 1, 1}, {1, 1, 2, 2}})}), "both satisfy"},
        {"the key names the wrong choice", box(kUnshared, {allKey, unsharedKey}),
         "the rule gives B"},
        {"one row keeps every line, the other only the unshared ones",
         box(Json{{pic({kTop, kLeft}), pic({kTop, kRight}), pic({kTop, kLeft, kRight})},
                  {pic({kMidV, kDiag}), pic({kDiag, kMidH}), pic({kMidV, kMidH})},
                  {pic({kBottom}), pic({kAnti}), nullptr}},
             {pic({kBottom, kAnti})}),
         "no way of laying"},
        {"full rows share no line, so both readings fit and they fill the gap differently",
         box(Json{{pic({kTop}), pic({kLeft}), pic({kTop, kLeft})},
                  {pic({kMidV, kDiag}), pic({kDiag, kMidH}), nullptr}},
             {allKey, unsharedKey}),
         "fill the gap differently"},
        {"the third picture copies the first",
         box(Json{{pic({kTop, kLeft}), pic({kTop}), pic({kTop, kLeft})},
                  {pic({kMidV, kDiag}), pic({kDiag, kMidH}), nullptr}},
             {allKey, unsharedKey}),
         "one of the first two"},
    };
    for (const auto& c : cases) {
        const std::string got = checkNonverbalRule(c.item);
        if (c.want.empty())
            EXPECT_EQ(got, "") << c.what;
        else
            EXPECT_NE(got.find(c.want), std::string::npos) << c.what << ": " << got;
    }
}

TEST(OverlayBoxes, KindsOfRuleAreHeldToTheLevel) {
    const Json unshared = box(kUnshared, {pic({kMidV, kMidH}), pic({kMidV, kMidH, kDiag})});
    const Json all = box(kAll, {pic({kMidV, kMidH, kDiag}), pic({kMidV, kMidH})});
    auto cell = [](const std::string& colour, int size) {
        return Json{{"shape", "star"}, {"colour", colour}, {"pat", "solid"}, {"size", size},
                    {"rot", 0},        {"count", 1},       {"inner", ""},    {"mark", -1}};
    };
    // Colour changes along the rows, size down the columns: two rules.
    Json changes{{"subtest", "reasoning_by_analogy"}, {"answer", "A"}};
    changes["rule"] = Json{{"kind", "figures"},
                           {"op", "matrix"},
                           {"rows",
                            {{cell("blue", 1), cell("yellow", 1), cell("black", 1)},
                             {cell("blue", 3), cell("yellow", 3), nullptr}}},
                           {"values", {cell("black", 3), cell("black", 1)}}};
    changes["choices"] = Json::array({Json{{"id", "A"}}, Json{{"id", "B"}}});
    struct Case {
        const char* slug;
        int difficulty;
        const Json& item;
        bool fine;
    };
    const Case cases[] = {
        {"nnat-f", 5, unshared, true},  {"nnat-f", 5, all, false},
        {"nnat-f", 5, changes, false},  {"nnat-f", 4, all, true},
        {"nnat-f", 4, unshared, true},  {"nnat-e", 5, all, true},
        {"nnat-e", 5, unshared, false}, {"nnat-d", 3, all, false},
        {"nnat-d", 3, changes, true},
    };
    for (const auto& c : cases) {
        PackView pack;
        pack.slug = c.slug;
        Json item = c.item;
        item["difficulty"] = c.difficulty;
        const std::string got = checkNonverbalItem(pack, item);
        EXPECT_EQ(got.empty(), c.fine) << c.slug << " d" << c.difficulty << ": " << got;
    }
}

// ---- a box drawn as one picture against its choices, from the pixels

// A blue square of half side `half` centred at (x, y), outlined in dark ink `lw` wide.
void square(cairo_t* cr, double x, double y, double half, double lw) {
    cairo_rectangle(cr, x - half, y - half, 2 * half, 2 * half);
    cairo_set_source_rgb(cr, 0.12, 0.44, 0.85);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.15, 0.2, 0.22);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
}

// A 2 × 3 box of cells of side `cell` (gaps of 8), each showing a square of half side `half`,
// the bottom right cell the tinted gap; drawn at 2 device pixels a logical one.
std::string boxPng(double cell, double half) {
    const double w = 3 * cell + 32, h = 2 * cell + 24;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(2 * w), int(2 * h));
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, 2, 2);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            const double x = 8 + c * (cell + 8), y = 8 + r * (cell + 8);
            const bool gap = r == 1 && c == 2;
            cairo_rectangle(cr, x, y, cell, cell);
            cairo_set_source_rgb(cr, 1, gap ? 244 / 255.0 : 1, gap ? 214 / 255.0 : 1);
            cairo_fill_preserve(cr);
            cairo_set_source_rgb(cr, 0.15, 0.2, 0.22);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            if (!gap)
                square(cr, x + cell / 2, y + cell / 2, half, 2.5 * cell / 120);
        }
    cairo_destroy(cr);
    return fixtures::pngBytes(s);
}

// One 120 × 120 choice with a square of half side `half`, at 2 device pixels a logical one.
std::string choicePng(double half) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 240, 240);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, 2, 2);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    square(cr, 60, 60, half, 2.5);
    cairo_destroy(cr);
    return fixtures::pngBytes(s);
}

Json cell(const std::string& colour, int size) {
    return Json{{"shape", "square"}, {"colour", colour}, {"pat", "solid"}, {"size", size},
                {"rot", 0},          {"count", 1},       {"inner", ""},    {"mark", -1}};
}

// The box scaled down as one picture, or only its figures drawn smaller than the choice's, is
// caught; a choice drawn as the cells are passes, whatever its colour.
TEST(BoxScale, ChoicesAreDrawnAtTheScaleOfTheBox) {
    struct Case {
        const char* what;
        double cell, half; // the box's cell side and its squares' half side
        Json choice;       // what the choice records
        std::string message;
    };
    const std::string atScale = ": a choice must be drawn at the scale of the box";
    const std::vector<Case> cases{
        {"drawn alike", 120, 30, cell("red", 2), ""},
        {"the whole box shrunk to cells of 76", 76, 19, cell("red", 2),
         "choice A is drawn 120 pixels wide for an empty box 74 wide" + atScale},
        {"the cells' figures drawn smaller", 120, 19, cell("red", 2),
         "choice A shows its figure 63 pixels across where the box's row 1, column 1 draws the "
         "same figure 41 across" +
             atScale},
        {"a figure of another size is not compared", 120, 19, cell("red", 3), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::map<std::string, std::string> files{{"fig/box-stem.svg", boxPng(c.cell, c.half)},
                                                       {"fig/a.svg", choicePng(30)}};
        PackView v;
        v.images = Json{{"fig/box-stem.svg", {3 * c.cell + 32, 2 * c.cell + 24}},
                        {"fig/a.svg", {120, 120}}};
        v.picture = [&](const std::string& name) -> std::optional<std::string> {
            auto it = files.find(name);
            return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        const Json b = cell("blue", 2);
        Json item{{"answer", "A"}, {"assets", {"fig/box-stem.svg", "fig/a.svg"}}};
        item["choices"] = {Json{{"id", "A"}, {"image", "fig/a.svg"}}};
        item["rule"] = Json{{"kind", "figures"},
                            {"op", "matrix"},
                            {"rows", {{b, b, b}, {b, b, nullptr}}},
                            {"values", {c.choice}}};
        EXPECT_EQ(checkBoxScale(v, item), c.message);
    }
}

} // namespace
} // namespace qv::packgen
