// The figure sections' difficulty bounds are measured from the pictures an item records: the
// ways they change as a child sees them, held against the row of the item's level.

#include "tools/packgen/check_levels.h"

#include "content_model/generators/generator.h"
#include "tools/packgen/check_figures.h"
#include "tools/packgen/check_rules.h"

#include <gtest/gtest.h>

namespace qv::packgen {
namespace {

Json cell(const std::string& shape, const std::string& colour, int size = 2, int rot = 0,
          const std::string& pat = "solid") {
    return Json{{"shape", shape}, {"colour", colour}, {"pat", pat},  {"size", size},
                {"rot", rot},     {"count", 1},       {"inner", ""}, {"mark", 0}};
}

Json item(const std::string& subtest, int difficulty, const Json& rule) {
    return Json{{"id", "x"}, {"subtest", subtest}, {"difficulty", difficulty}, {"rule", rule}};
}

PackView pack(const std::string& slug) {
    PackView p;
    p.slug = slug;
    return p;
}

TEST(FigureLevels, ChangesAreCountedAsDrawn) {
    struct Case {
        const char* what;
        Json rule;
        int changes;
    };
    const Case cases[] = {
        {"colour and size change",
         Json{{"kind", "figures"},
              {"op", "analogy"},
              {"a", cell("star", "red", 1)},
              {"b", cell("star", "blue", 3)},
              {"c", cell("heart", "red", 1)}},
         2},
        {"a white shape shows no colour",
         Json{{"kind", "figures"},
              {"op", "analogy"},
              {"a", cell("star", "red", 2, 0, "empty")},
              {"b", cell("star", "blue", 2, 0, "empty")},
              {"c", cell("heart", "red")}},
         0},
        {"a circle turned looks the same",
         Json{{"kind", "figures"},
              {"op", "series"},
              {"terms",
               {cell("circle", "red", 2, 0), cell("circle", "red", 2, 90),
                cell("circle", "blue", 2, 180)}}},
         1},
        {"a group of arrows differing only in colour",
         Json{{"kind", "figures"},
              {"op", "classify"},
              {"stem",
               {cell("arrow", "red", 2, 90), cell("arrow", "blue", 2, 90),
                cell("arrow", "green", 2, 90)}}},
         1},
        {"a pattern box ignores its gap",
         Json{{"kind", "figures"},
              {"op", "grid"},
              {"rows",
               {{cell("star", "red", 1), cell("star", "blue", 1)},
                {cell("heart", "red", 1), nullptr}}}},
         2},
        {"other rules are not measured", Json{{"kind", "fold"}, {"folds", Json::array()}}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(figureChanges(c.rule), c.changes) << c.what;
}

TEST(FigureLevels, TooFewChangesForTheLevelAreNamed) {
    const Json oneChange = Json{
        {"kind", "figures"},
        {"op", "series"},
        {"terms",
         {cell("arrow", "red", 2, 0), cell("arrow", "blue", 2, 0), cell("arrow", "green", 2, 0)}}};
    // A single change is fine for a first-grade easy item and too little for grades 6-8 at the
    // top.
    EXPECT_EQ(checkFigureLevel(pack("olsat-b"), item("figural_series", 1, oneChange)), "");
    const std::string middle =
        checkFigureLevel(pack("olsat-f"), item("figural_series", 5, oneChange));
    EXPECT_NE(middle.find("change in 1 way where"), std::string::npos) << middle;
    // A section without rows is not measured.
    EXPECT_EQ(checkFigureLevel(pack("olsat-f"), item("no_such_section", 5, oneChange)), "");
}

// ---- paper folding: folds, slanted folds, holes and the layers under them, measured on the
// sheet folded again

Json fold(double px, double py, double dx, double dy, double keep) {
    return Json{{"point", {px, py}}, {"dir", {dx, dy}}, {"keep", keep}};
}

Json holes(std::initializer_list<std::pair<double, double>> at) {
    Json a = Json::array();
    for (auto [x, y] : at)
        a.push_back(Json{{"c", {x, y}}, {"r", 0.03}, {"shape", "circle"}, {"dir", {0.0, -1.0}}});
    return a;
}

Json foldRule(const Json& folds, const Json& punched) {
    return Json{{"kind", "fold"}, {"folds", folds}, {"punched", punched}};
}

// Left half over the right, then the top right corner folded in: a hole under the corner goes
// through four layers, one lower down through two.
const Json kHalfThenCorner = {fold(0.5, 0, 0, 1, -1), fold(0.75, 0, 0.25, 0.25, 1)};
// Left over right, top down onto the bottom, then the right half of what is left over.
const Json kThreeHalves = {fold(0.5, 0, 0, 1, -1), fold(0, 0.5, 1, 0, 1), fold(0.75, 0, 0, 1, 1)};

TEST(FoldLevels, SheetIsMeasuredAsFolded) {
    const FoldMeasure corner =
        measureFold(foldRule(kHalfThenCorner, holes({{0.8, 0.17}, {0.75, 0.7}})));
    EXPECT_EQ(corner.folds, 2);
    EXPECT_EQ(corner.slanted, 1);
    EXPECT_EQ(corner.layers, (std::vector<int>{4, 2}));
    // A fold along a line with no paper beyond it moves nothing and is no fold.
    const FoldMeasure idle = measureFold(
        foldRule({fold(0.5, 0, 0, 1, -1), fold(0.2, 0, 0, 1, -1)}, holes({{0.8, 0.5}})));
    EXPECT_EQ(idle.folds, 1);
    EXPECT_EQ(idle.layers, (std::vector<int>{2}));
    EXPECT_NE(measureFold(Json{{"kind", "fold"}}).problem, "");
}

TEST(FoldLevels, EachShortfallAgainstTheRowIsNamed) {
    struct Case {
        const char* slug;
        int difficulty;
        Json rule;
        const char* says; // "" for none
    };
    const Case cases[] = {
        {"cogat-l5-6", 1, foldRule(Json::array({fold(0.5, 0, 0, 1, -1)}), holes({{0.8, 0.5}})), ""},
        {"cogat-l9", 1, foldRule(Json::array({fold(0.5, 0, 0, 1, -1)}), holes({{0.8, 0.5}})),
         "folded 1 time where"},
        {"cogat-l9", 2, foldRule(kHalfThenCorner, holes({{0.75, 0.7}})), "punches 1 hole where"},
        {"cogat-l9", 2, foldRule(kHalfThenCorner, holes({{0.8, 0.17}, {0.75, 0.7}})), ""},
        {"cogat-l11", 4, foldRule(kThreeHalves, holes({{0.9, 0.9}, {0.9, 0.6}})),
         "along 0 slanted lines"},
        // The top folded down over the corner: every hole here lies under four layers.
        {"ccat-l13-14", 5,
         foldRule({kHalfThenCorner[0], kHalfThenCorner[1], fold(0, 0.5, 1, 0, 1)},
                  holes({{0.75, 0.7}, {0.6, 0.9}, {0.6, 0.6}})),
         "every hole passes through as many layers"},
        // The bottom right corner of the last quarter folded in: one hole under eight layers.
        {"ccat-l13-14", 5,
         foldRule({kHalfThenCorner[0], fold(0, 0.5, 1, 0, 1), fold(0.75, 1, 0.25, -0.25, -1)},
                  holes({{0.8, 0.85}, {0.6, 0.9}, {0.6, 0.6}})),
         ""},
    };
    for (const auto& c : cases) {
        const std::string got =
            checkFigureLevel(pack(c.slug), item("paper_folding", c.difficulty, c.rule));
        if (std::string(c.says).empty())
            EXPECT_EQ(got, "") << c.slug << " " << c.difficulty;
        else
            EXPECT_NE(got.find(c.says), std::string::npos) << c.slug << " got: " << got;
    }
}

// Spatial visualization for grades 7-8 bounds its folds apart from its flips' rules: past the
// three folds and three holes of grades 5-6, a fourth hole at difficulty 4 and a fourth fold at
// 5, the holes through different numbers of layers.
TEST(FoldLevels, SpatialVisualizationOfGradesSevenAndEightStepsUp) {
    struct Case {
        const char* slug;
        int difficulty;
        Json rule;
        const char* says; // "" for none
    };
    // Left over right, top down, then the bottom right corner of the last quarter folded in:
    // the hole at (0.8, 0.85) passes through eight layers, the others through four.
    const Json corner = {kHalfThenCorner[0], fold(0, 0.5, 1, 0, 1), fold(0.75, 1, 0.25, -0.25, -1)};
    // The same, then the left half of what is left folded over onto its right half: the hole
    // under the corner passes through twelve layers, the others through eight.
    Json four = corner;
    four.push_back(fold(0.75, 0, 0, 1, -1));
    const Case cases[] = {
        {"nnat-e", 5, foldRule(corner, holes({{0.8, 0.85}, {0.6, 0.9}, {0.6, 0.6}})), ""},
        {"nnat-f", 3, foldRule(corner, holes({{0.8, 0.85}, {0.6, 0.9}, {0.6, 0.6}})), ""},
        {"nnat-f", 4, foldRule(corner, holes({{0.8, 0.85}, {0.6, 0.9}, {0.6, 0.6}})),
         "punches 3 holes where its level's difficulty 4 asks for 4 to 4"},
        {"nnat-f", 5, foldRule(corner, holes({{0.8, 0.85}, {0.6, 0.9}, {0.6, 0.6}, {0.9, 0.6}})),
         "folded 3 times where its level's difficulty 5 asks for 4 to 4"},
        {"nnat-f", 5, foldRule(four, holes({{0.8, 0.85}, {0.9, 0.6}, {0.9, 0.7}, {0.85, 0.55}})),
         ""},
    };
    for (const auto& c : cases) {
        const std::string got =
            checkFigureLevel(pack(c.slug), item("spatial_visualization", c.difficulty, c.rule));
        if (std::string(c.says).empty())
            EXPECT_EQ(got, "") << c.slug << " " << c.difficulty;
        else
            EXPECT_NE(got.find(c.says), std::string::npos) << c.slug << " got: " << got;
    }
}

// ---- classification: the trait that sets the answer apart, read from the pictures

Json shapes(const std::string& shape, const std::string& colour, int count,
            const std::string& inner = "") {
    Json c = cell(shape, colour);
    c["count"] = count;
    c["inner"] = inner;
    return c;
}

Json classifyItem(const Json& stem, const Json& values) {
    Json it =
        item("figure_classification", 5,
             Json{{"kind", "figures"}, {"op", "classify"}, {"stem", stem}, {"values", values}});
    it["choices"] = Json::array();
    for (std::size_t i = 0; i < values.size(); ++i)
        it["choices"].push_back(Json{{"id", std::string(1, char('A' + i))}});
    it["answer"] = "A";
    return it;
}

TEST(ClassifyTraits, RankIsTheLeastSubtleTraitThatLeavesOneChoice) {
    struct Case {
        const char* what;
        Json stem, values;
        std::vector<std::string> fitting;
        int rank;
    };
    const Case cases[] = {
        {"all red: colour alone leaves the answer",
         {shapes("star", "red", 1), shapes("heart", "red", 2), shapes("circle", "red", 3)},
         {shapes("square", "red", 2), shapes("square", "blue", 2), shapes("star", "green", 1)},
         {"A"},
         1},
        {"odd counts: every wrong choice is as red, only the count tells",
         {shapes("star", "red", 1), shapes("heart", "red", 3), shapes("circle", "red", 5)},
         {shapes("square", "red", 3), shapes("square", "red", 2), shapes("star", "red", 4)},
         {"A"},
         2},
        {"as many copies as sides",
         {shapes("triangle", "red", 3), shapes("square", "blue", 4),
          shapes("pentagon", "green", 5)},
         {shapes("diamond", "yellow", 4), shapes("triangle", "yellow", 4),
          shapes("square", "red", 3)},
         {"A"},
         2},
        {"a mark inside like its outline",
         {shapes("circle", "red", 1, "dot"), shapes("square", "blue", 1, "square"),
          shapes("triangle", "green", 2, "triangle")},
         {shapes("square", "red", 2, "square"), shapes("square", "red", 2, "triangle"),
          shapes("circle", "blue", 1, "square")},
         {"A"},
         2},
        {"top counts all odd by chance, the intended answer even: it lacks a shared trait",
         {shapes("square", "blue", 1), shapes("square", "blue", 3), shapes("square", "blue", 1)},
         {shapes("square", "blue", 2), shapes("square", "red", 2), shapes("square", "purple", 1)},
         {},
         0},
        {"two choices alike in every shared way",
         {shapes("star", "red", 1), shapes("heart", "red", 3), shapes("circle", "red", 5)},
         {shapes("square", "red", 3), shapes("circle", "red", 1), shapes("star", "red", 4)},
         {"A", "B"},
         0},
    };
    for (const auto& c : cases) {
        const Json it = classifyItem(c.stem, c.values);
        const ClassifyReading r = readClassification(c.stem, c.values, it["choices"]);
        EXPECT_EQ(r.fitting, c.fitting) << c.what;
        EXPECT_EQ(r.rank, c.rank) << c.what;
    }
}

TEST(ClassifyTraits, TopRowsAskForASubtleTraitAndYoungRowsForAPlainOne) {
    // Three differences each (shape, count, and size or colour), as the middle rows ask.
    Json plainStem = {shapes("star", "red", 1), shapes("heart", "red", 2),
                      shapes("circle", "red", 3)};
    for (int i = 0; i < 3; ++i)
        plainStem[i]["size"] = i + 1;
    const Json plainValues = {shapes("square", "red", 2), shapes("square", "blue", 2),
                              shapes("star", "green", 1)};
    const Json subtleStem = {shapes("star", "red", 1), shapes("heart", "blue", 3),
                             shapes("circle", "green", 5)};
    const Json subtleValues = {shapes("square", "red", 3), shapes("square", "red", 2),
                               shapes("star", "blue", 4)};
    Json plainTop = classifyItem(plainStem, plainValues),
         subtleTop = classifyItem(subtleStem, subtleValues);
    plainTop["difficulty"] = subtleTop["difficulty"] = 3;
    EXPECT_NE(checkFigureLevel(pack("cogat-l12"), plainTop).find("a plain trait sets"),
              std::string::npos)
        << checkFigureLevel(pack("cogat-l12"), plainTop);
    EXPECT_EQ(checkFigureLevel(pack("cogat-l12"), subtleTop), "");
    plainTop["difficulty"] = subtleTop["difficulty"] = 1;
    EXPECT_EQ(checkFigureLevel(pack("cogat-l12"), plainTop), "") << "no rank asked at the bottom";
    subtleTop["difficulty"] = 4;
    EXPECT_NE(checkFigureLevel(pack("cogat-l5-6"), subtleTop).find("asks for a plain one"),
              std::string::npos);
    // The rule check reads the same traits: the answer has every trait the top share.
    EXPECT_EQ(checkAnswerRule(subtleTop), "");
}

// A 3 × 3 box of arrows turning by `along` from each picture to the next in a row and by `down`
// from each picture to the one below; colour, size and count each change on their own, so the
// box shows four things changing.
Json turningBox(int along, int down) {
    const char* colours[] = {"red", "blue", "green"};
    Json rows = Json::array();
    for (int r = 0; r < 3; ++r) {
        Json row = Json::array();
        for (int c = 0; c < 3; ++c) {
            Json x = cell("arrow", colours[(r + c) % 3], 1 + r, (c * along + r * down) % 360);
            x["count"] = 1 + (c + 2 * r) % 3;
            row.push_back(r == 2 && c == 2 ? Json() : x);
        }
        rows.push_back(row);
    }
    return Json{{"kind", "figures"}, {"op", "grid"}, {"rows", rows}};
}

TEST(FigureLevels, BoxTurnsAreReadAndHeldToTheRow) {
    struct Case {
        const char* what;
        int difficulty, along, down;
        const char* problem; // "" when it meets the row
    };
    const Case cases[] = {
        {"an even turn at the top's lower step", 4, 90, 90, ""},
        {"two angles where one is asked for", 4, 45, 90, "asks for one"},
        {"two angles at the very top", 5, 45, 90, ""},
        {"one angle where two are asked for", 5, 90, 90, "asks for two angles"},
        {"a turn below the top", 3, 90, 90, "asks for no turn"},
        {"a turn kept down each column at the top", 4, 90, 0, "asks for a turn"},
    };
    for (const auto& c : cases) {
        const Json box = turningBox(c.along, c.down);
        const std::string why =
            checkFigureLevel(pack("olsat-f"), item("pattern_matrix", c.difficulty, box));
        if (*c.problem)
            EXPECT_NE(why.find(c.problem), std::string::npos) << c.what << ": " << why;
        else
            EXPECT_EQ(why, "") << c.what;
    }
    // A 2 × 2 box at the top of grades K-2 turns its picture along the row.
    const auto small = [](const char* shape, int turn) {
        return Json{{"kind", "figures"},
                    {"op", "grid"},
                    {"rows",
                     {{cell("arrow", "red", 3), cell(shape, "red", 1, turn)},
                      {cell("arrow", "blue", 3), nullptr}}}};
    };
    EXPECT_EQ(checkFigureLevel(pack("olsat-a"), item("pattern_matrix", 5, small("arrow", 90))), "");
    EXPECT_NE(checkFigureLevel(pack("olsat-a"), item("pattern_matrix", 5, small("heart", 0)))
                  .find("asks for a turn"),
              std::string::npos)
        << "three changes, none of them a turn";
    // The turn is read to find the gap: one step on from the picture to its left.
    const auto steps = turnSteps(turningBox(45, 90).at("rows"));
    ASSERT_TRUE(steps);
    EXPECT_EQ(*steps, (std::pair{45, 90}));
    EXPECT_FALSE(turnSteps(turningBox(90, 0).at("rows"))) << "kept down each column";
    Json it = item("pattern_matrix", 5, turningBox(45, 90));
    Json key = cell("arrow", "blue", 3, (2 * 45 + 2 * 90) % 360);
    key["count"] = 1 + 6 % 3;
    Json short_ = key;
    short_["rot"] = 2 * 90 + 45;
    it["rule"]["values"] = Json::array({short_, key});
    it["choices"] = Json::array({Json{{"id", "a"}}, Json{{"id", "b"}}});
    it["answer"] = "b";
    EXPECT_EQ(checkAnswerRule(it), "");
    it["answer"] = "a";
    EXPECT_NE(checkAnswerRule(it), "");
}

// The generators meet their rows as the checker measures them, from grade 3 up.
TEST(FigureLevels, GeneratedFoldingFlipsClassificationAndBoxesMeetTheirRows) {
    struct Level {
        TestId test;
        const char* level;
        const char* slug;
        const char* section;
    };
    const Level levels[] = {{TestId::cogat, "9", "cogat-l9", "paper_folding"},
                            {TestId::ccat, "12", "ccat-l12", "paper_folding"},
                            {TestId::cogat, "13/14", "cogat-l13-14", "paper_folding"},
                            {TestId::cogat, "10", "cogat-l10", "figure_classification"},
                            {TestId::olsat, "D", "olsat-d", "figural_classification"},
                            {TestId::ccat, "13/14", "ccat-l13-14", "figure_classification"},
                            {TestId::nnat, "E", "nnat-e", "spatial_visualization"},
                            {TestId::nnat, "F", "nnat-f", "spatial_visualization"},
                            {TestId::olsat, "D", "olsat-d", "pattern_matrix"},
                            {TestId::olsat, "F", "olsat-f", "pattern_matrix"}};
    for (const auto& l : levels) {
        gen::PackContext ctx{l.test, l.level};
        ctx.choices = 5;
        ctx.reader = true;
        for (int d = 1; d <= 5; ++d)
            for (std::uint64_t seed = 1; seed <= 6; ++seed) {
                const Json it = gen::generatorFor(l.section)->make(ctx, d, seed).item.toJson();
                EXPECT_EQ(checkFigureLevel(pack(l.slug), it), "")
                    << l.slug << " " << l.section << " difficulty " << d << " seed " << seed;
                EXPECT_EQ(checkAnswerRule(it), "") << l.slug << " " << l.section << " " << d;
            }
    }
}

} // namespace
} // namespace qv::packgen
