// Analogies, series and pattern boxes as a child sees them: every rule needed to find the key,
// a key that is not just the choice most like the others, a repeating group shown changing
// before it is asked to change, sizes as drawn, fillings big enough to read. Each check names a
// small broken item and passes its mended twin; the generators' own items pass them all at every
// level.

#include "tests/packgen/pack_context.h"
#include "tools/packgen/check_figures.h"
#include "tools/packgen/check_rules.h"

#include "content_model/generators/generator.h"

#include <gtest/gtest.h>

namespace qv::packgen {
namespace {

Json cell(const char* shape, const char* colour = "blue", const char* pat = "solid", int size = 2,
          int rot = 0, int count = 1) {
    return Json{{"shape", shape}, {"colour", colour}, {"pat", pat},  {"size", size},
                {"rot", rot},     {"count", count},   {"inner", ""}, {"mark", -1}};
}

// An item of a figure rule whose first value is the key.
Json item(Json rule, const Json& values) {
    Json it;
    it["answer"] = "A";
    it["choices"] = Json::array();
    for (std::size_t i = 0; i < values.size(); ++i)
        it["choices"].push_back(Json{{"id", std::string(1, char('A' + i))}});
    rule["kind"] = "figures";
    rule["values"] = values;
    it["rule"] = rule;
    return it;
}

Json analogy(const Json& a, const Json& b, const Json& c, const Json& values) {
    return item(Json{{"op", "analogy"}, {"a", a}, {"b", b}, {"c", c}}, values);
}

// Arrow, heart, triangle: each a quarter turn on from the last. Asked for: the heart again,
// seen once only, or (two long) the arrow, seen turning.
TEST(SeriesGroup, TheMemberAskedForMustHaveBeenSeenChanging) {
    const Json three = {cell("arrow", "red", "solid", 2, 0), cell("heart", "blue", "solid", 2, 90),
                        cell("triangle", "green", "solid", 2, 180),
                        cell("arrow", "red", "solid", 2, 270)};
    const Json unchanged = cell("heart", "blue", "solid", 2, 90);
    Json rule{{"op", "series"}, {"terms", three}};
    EXPECT_EQ(checkSeriesGroup(item(rule, {cell("heart", "blue", "solid", 2, 0), unchanged,
                                           cell("arrow", "red", "solid", 2, 0)})),
              "choice B repeats the group unchanged, and the picture asked for was never shown "
              "changing");
    // Without that choice, nothing is left open.
    EXPECT_EQ(checkSeriesGroup(item(rule, {cell("heart", "blue", "solid", 2, 0),
                                           cell("arrow", "red", "solid", 2, 0)})),
              "");
    const Json two = {cell("arrow", "red", "solid", 2, 0), cell("heart", "blue", "solid", 2, 90),
                      cell("arrow", "red", "solid", 2, 180),
                      cell("heart", "blue", "solid", 2, 270)};
    rule["terms"] = two;
    EXPECT_EQ(checkSeriesGroup(item(rule, {cell("arrow", "red", "solid", 2, 0),
                                           cell("arrow", "red", "solid", 2, 180)})),
              "");
}

TEST(EveryRuleNeeded, EachRuleHasAWrongChoiceBreakingItAlone) {
    // Colour and filling change; the one wrong choice breaks both, so either rule finds the key.
    const Json a = cell("circle", "red", "solid"), b = cell("circle", "blue", "striped"),
               c = cell("square", "red", "solid");
    const Json key = cell("square", "blue", "striped");
    EXPECT_EQ(checkEveryRuleNeeded(analogy(a, b, c, {key, cell("square", "red", "solid")})),
              "no wrong choice differs from the key in its colour alone, so the key is found "
              "without that rule");
    EXPECT_EQ(
        checkEveryRuleNeeded(analogy(
            a, b, c, {key, cell("square", "red", "striped"), cell("square", "blue", "dotted")})),
        "");
    // A white shape's colour does not count: white against striped differs in filling alone.
    const Json white = cell("circle", "blue", "empty");
    EXPECT_EQ(checkEveryRuleNeeded(
                  analogy(cell("circle", "red", "striped"), white, cell("square", "red", "striped"),
                          {cell("square", "green", "empty"), cell("square", "red", "striped")})),
              "");
    // A pattern box: count along the rows, filling and size once in each row.
    Json rows = Json::array();
    const char* pats[] = {"solid", "striped", "dotted"};
    for (int r = 0; r < 3; ++r) {
        Json row = Json::array();
        for (int k = 0; k < 3; ++k)
            row.push_back(r == 2 && k == 2 ? Json()
                                           : cell("circle", "red", pats[(k + r) % 3],
                                                  1 + (k + 2 * r) % 3, 0, r + 1));
        rows.push_back(row);
    }
    const Json box = cell("circle", "red", pats[1], 1 + 6 % 3, 0, 3);
    const Json noSize =
        item(Json{{"op", "grid"}, {"rows", rows}}, {box, cell("circle", "red", "solid", 1, 0, 3),
                                                    cell("circle", "red", "striped", 1, 0, 2)});
    EXPECT_EQ(checkEveryRuleNeeded(noSize), "no wrong choice differs from the key in its size "
                                            "alone, so the key is found without that rule");
    Json all = noSize;
    all["rule"]["values"].push_back(cell("circle", "red", "striped", 2, 0, 3));
    all["choices"].push_back(Json{{"id", "D"}});
    EXPECT_EQ(checkEveryRuleNeeded(all), "");
}

// Red turns blue on top (and, in the two-rule items, solid turns striped); the key is the blue
// square below. Each case lists the key first, then the wrong choices.
TEST(MajorityShortcut, TheKeyMustNotBeTheChoiceMostLikeTheOthers) {
    const Json colour = analogy(cell("circle", "red"), cell("circle", "blue"),
                                cell("square", "red"), Json::array());
    const Json both = analogy(cell("circle", "red"), cell("circle", "blue", "striped"),
                              cell("square", "red"), Json::array());
    const Json three =
        analogy(cell("circle", "red", "solid", 1), cell("circle", "blue", "striped", 3),
                cell("square", "red", "solid", 1), Json::array());
    struct Case {
        const char* what;
        Json stem;
        Json choices;
        bool shortcut;
    };
    const Case cases[] = {
        {"one rule, each wrong choice one change away",
         colour,
         {cell("square", "blue"), cell("square", "red"), cell("square", "blue", "solid", 3)},
         true},
        {"one rule, the spare shares the wrong colour",
         colour,
         {cell("square", "blue"), cell("square", "red"), cell("square", "red", "solid", 3)},
         false},
        {"two rules, the spare a third single change",
         both,
         {cell("square", "blue", "striped"), cell("square", "red", "striped"),
          cell("square", "blue", "solid"), cell("square", "blue", "striped", 3)},
         true},
        {"two rules, the spare both wrong values: ties",
         both,
         {cell("square", "blue", "striped"), cell("square", "red", "striped"),
          cell("square", "blue", "solid"), cell("square", "red", "solid")},
         false},
        {"two rules, as many as the wrong choices: exempt",
         both,
         {cell("square", "blue", "striped"), cell("square", "red", "striped"),
          cell("square", "blue", "solid")},
         false},
        {"three rules among five choices: exempt",
         three,
         {cell("square", "blue", "striped", 3), cell("square", "red", "striped", 3),
          cell("square", "blue", "solid", 3), cell("square", "blue", "striped", 1),
          cell("circle", "blue", "striped", 3)},
         false},
    };
    for (const Case& c : cases) {
        const Json it = item(c.stem["rule"], c.choices);
        EXPECT_EQ(checkMajorityShortcut(it) ==
                      "choice A, the key, alone takes the most common value of every attribute "
                      "among the choices, so it is found without the rule",
                  c.shortcut)
            << c.what;
        EXPECT_EQ(checkMajorityShortcut(it).empty(), !c.shortcut) << c.what;
    }
    // The key need not be listed first.
    Json moved = item(colour["rule"], {cell("square", "red"), cell("square", "blue"),
                                       cell("square", "blue", "solid", 3)});
    moved["answer"] = "B";
    EXPECT_EQ(checkMajorityShortcut(moved).rfind("choice B, the key", 0), 0u);
}

// Two small pentagons become three; one pentagon below: the key drawn as two copies is drawn
// smaller, so a size seems to change that does not.
TEST(SizeAsDrawn, CopiesAreDrawnSmallerThanOneShape) {
    const Json a = cell("pentagon", "red", "solid", 2, 0, 2),
               b = cell("pentagon", "red", "solid", 2, 0, 3);
    const Json shrinks = analogy(
        a, b, cell("pentagon", "red", "solid", 2, 0, 1),
        {cell("pentagon", "red", "solid", 2, 0, 2), cell("pentagon", "red", "solid", 2, 0, 1)});
    EXPECT_EQ(checkAnswerRule(shrinks), "");
    EXPECT_NE(checkSizeAsDrawn(shrinks), "");
    const Json copies = analogy(
        a, b, cell("pentagon", "red", "solid", 2, 0, 2),
        {cell("pentagon", "red", "solid", 2, 0, 3), cell("pentagon", "red", "solid", 2, 0, 2)});
    EXPECT_EQ(checkSizeAsDrawn(copies), "");
    // Small to big reads the same on one shape as on copies.
    const Json grows =
        analogy(cell("star", "red", "solid", 1), cell("star", "red", "solid", 3),
                cell("star", "red", "solid", 1, 0, 3),
                {cell("star", "red", "solid", 3, 0, 3), cell("star", "red", "solid", 1, 0, 3)});
    EXPECT_EQ(checkSizeAsDrawn(grows), "");
    EXPECT_NEAR(drawnRadius(cell("star", "red", "solid", 3, 0, 5)),
                drawnRadius(cell("star", "red", "solid", 3, 0, 2)), 1e-9);
}

TEST(PatternReadable, StripesAgainstDotsNeedRoomInside) {
    const Json rule{{"op", "series"}, {"terms", Json::array()}};
    // Four small stars: stripes and dots look alike.
    EXPECT_EQ(checkPatternReadable(item(rule, {cell("star", "red", "dotted", 1, 0, 4),
                                               cell("star", "red", "striped", 1, 0, 4)})),
              "choices A and B differ only in their filling, on shapes with room for it 7 pixels "
              "across: too small to tell apart");
    // Another difference besides, or room enough, reads.
    EXPECT_EQ(checkPatternReadable(item(rule, {cell("star", "red", "dotted", 1, 0, 4),
                                               cell("star", "red", "striped", 3, 0, 4)})),
              "");
    EXPECT_EQ(checkPatternReadable(item(rule, {cell("square", "red", "dotted", 1, 0, 4),
                                               cell("square", "red", "striped", 1, 0, 4)})),
              "");
    EXPECT_EQ(checkPatternReadable(item(
                  rule, {cell("star", "red", "dotted", 3), cell("star", "red", "striped", 3)})),
              "");
    // Small dotted hexagons with a square inside: the mark's white patch covers the dots, and
    // with them the colour. One big hexagon keeps a ring of dots round the mark.
    Json green = cell("hexagon", "green", "dotted", 1, 0, 3), blue = green;
    green["inner"] = blue["inner"] = "square";
    blue["colour"] = "blue";
    EXPECT_NE(checkPatternReadable(item(rule, {blue, green})), "");
    green["size"] = blue["size"] = 3;
    green["count"] = blue["count"] = 1;
    EXPECT_EQ(checkPatternReadable(item(rule, {blue, green})), "");
}

using fixtures::packOf;

TEST(FigureItems, GeneratedAnalogiesSeriesAndBoxesPassEveryCheck) {
    struct Case {
        TestId test;
        const char* level;
        int choices;
        const char* section;
    };
    const Case cases[] = {
        {TestId::cogat, "5/6", 3, "figure_matrices"},  {TestId::cogat, "9", 5, "figure_matrices"},
        {TestId::ccat, "13/14", 5, "figure_matrices"}, {TestId::olsat, "B", 4, "figural_analogies"},
        {TestId::olsat, "F", 5, "figural_analogies"},  {TestId::olsat, "B", 4, "figural_series"},
        {TestId::olsat, "E", 5, "figural_series"},     {TestId::olsat, "B", 4, "picture_series"},
        {TestId::olsat, "A", 4, "pattern_matrix"},     {TestId::olsat, "E", 5, "pattern_matrix"}};
    for (const Case& c : cases) {
        const auto* g = gen::generatorFor(c.section);
        if (!g)
            continue;
        for (int d = 1; d <= 5; ++d)
            for (std::uint64_t seed = 1; seed <= 25; ++seed) {
                const Json it = g->make(packOf(c.test, c.level, c.choices), d, seed).item.toJson();
                const std::string where = std::string(c.level) + " " + c.section + " difficulty " +
                                          std::to_string(d) + " seed " + std::to_string(seed);
                EXPECT_EQ(checkAnswerRule(it), "") << where;
                EXPECT_EQ(checkEveryRuleNeeded(it), "") << where;
                EXPECT_EQ(checkMajorityShortcut(it), "") << where;
                EXPECT_EQ(checkSeriesGroup(it), "") << where;
                EXPECT_EQ(checkSizeAsDrawn(it), "") << where;
                EXPECT_EQ(checkPatternReadable(it), "") << where;
            }
    }
}

} // namespace
} // namespace qv::packgen
