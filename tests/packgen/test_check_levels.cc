// The figure sections' difficulty bounds are measured from the pictures an item records: the
// ways they change as a child sees them, held against the row of the item's level.

#include "tools/packgen/check_levels.h"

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

} // namespace
} // namespace qv::packgen
