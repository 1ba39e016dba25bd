// The adaptive round: starting level, level moves, scores and the order items are served in.
#include "src/play/adaptive.h"

#include <gtest/gtest.h>

#include <map>

namespace qv {
namespace {

Item item(std::string id, int difficulty, std::vector<std::optional<std::string>> cells = {},
          std::optional<std::string> rightImage = std::nullopt) {
    Item it;
    it.id = std::move(id);
    it.level = "7";
    it.subtest = "picture_analogies";
    it.difficulty = difficulty;
    it.choices = {Choice{"A", std::nullopt, rightImage, std::nullopt},
                  Choice{"B", std::nullopt, std::string("obj/other.svg"), std::nullopt}};
    it.answer = "A";
    if (!cells.empty()) {
        Json list = Json::array();
        for (const auto& c : cells)
            list.push_back(c ? Json(*c) : Json(nullptr));
        it.extra["layout"] = {{"type", "matrix2x2"}, {"cells", list}};
    }
    return it;
}

std::vector<Item> ofDifficulties(std::vector<int> ds) {
    std::vector<Item> items;
    for (std::size_t i = 0; i < ds.size(); ++i)
        items.push_back(item("i" + std::to_string(i), ds[i]));
    return items;
}

TEST(AdaptiveStart, MedianAndAccuracySteps) {
    struct Case {
        std::vector<int> difficulties;
        std::optional<double> accuracy;
        double start;
    };
    const Case cases[] = {
        {{1, 2, 4, 5}, std::nullopt, 4}, // upper median of an even count
        {{5, 1, 4, 2}, std::nullopt, 4}, // order of the section does not matter
        {{3, 1, 2}, std::nullopt, 2},    {{1, 2, 4, 5}, 85.0, 5}, {{1, 2, 4, 5}, 84.9, 4},
        {{1, 2, 4, 5}, 50.0, 4},         {{1, 2, 4, 5}, 49.9, 3}, {{1, 2, 4, 5}, 0.0, 3},
        {{1, 2, 4, 5}, 100.0, 5},        {{7}, 100.0, 8}, // unclamped here; the round clamps it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accuracy ? std::to_string(*c.accuracy) : "no accuracy");
        EXPECT_EQ(AdaptiveRound::startFor(ofDifficulties(c.difficulties), c.accuracy), c.start);
    }
}

TEST(AdaptiveLevel, ClampedIntoTheSectionRange) {
    struct Case {
        double start;
        std::vector<bool> answers;
        double level;
    };
    const Case cases[] = {
        {6, {}, 5},           // start above the top
        {0, {}, 1},           // start below the bottom
        {5, {true}, 5},       // right at the top stays at the top
        {1, {false}, 1},      // wrong at the bottom stays at the bottom
        {3, {true, true}, 4}, // two right answers: one step
        {3, {false}, 2.25},   // wrong: three quarters of a step
        {3, {true, false, true}, 3.25},
        {1, {false, false, true}, 1.5}, // the clamp holds between answers
    };
    for (const Case& c : cases) {
        AdaptiveRound round(ofDifficulties({1, 3, 5}), {}, {}, c.start);
        for (bool right : c.answers)
            round.answered(right);
        EXPECT_DOUBLE_EQ(round.level(), c.level) << "start " << c.start;
    }
}

TEST(AdaptiveLevel, SameDifficultyNeverMoves) {
    AdaptiveRound round(ofDifficulties({3, 3, 3, 3}), {}, {}, 4);
    EXPECT_EQ(round.level(), 3);
    for (bool right : {true, true, true, false, false, false, false}) {
        round.answered(right);
        EXPECT_EQ(round.level(), 3);
    }
}

TEST(AdaptiveNext, ServesNearestDifficultyAndEndsWhenEmpty) {
    AdaptiveRound round(ofDifficulties({1, 2, 3, 4, 5}), {}, {}, 3);
    EXPECT_EQ(round.next().difficulty, 3);
    round.answered(true); // 3.5: 3 is gone, 4 is nearest
    EXPECT_EQ(round.next().difficulty, 4);
    round.answered(false); // 2.75
    EXPECT_EQ(round.next().difficulty, 2);
    EXPECT_FALSE(round.isEmpty());
    round.next();
    round.next();
    // A section shorter than the set: the round runs dry and says so.
    EXPECT_TRUE(round.isEmpty());
}

TEST(AdaptiveNext, TiesGoToTheFirstInTheShuffledPool) {
    // Every item scores the same: each next() takes the head of the pool, and over many
    // rounds every item gets to be first.
    std::set<std::string> firsts;
    for (int n = 0; n < 200; ++n) {
        AdaptiveRound round(ofDifficulties({2, 2, 2, 2, 2}), {}, {}, 2);
        const auto pool = round.pool();
        const Item first = round.next();
        EXPECT_EQ(first.id, pool.front().id);
        EXPECT_EQ(round.next().id, pool[1].id);
        firsts.insert(first.id);
    }
    EXPECT_EQ(firsts.size(), 5u);
}

TEST(AdaptiveNext, AnsweredItemsComeLastUnlessAllWereAnswered) {
    const auto items = ofDifficulties({1, 5, 3});
    {
        // i2 (difficulty 3) sits at the level but was answered: 100 outweighs distance 2.
        AdaptiveRound round(items, {}, {"i2"}, 3);
        EXPECT_NE(round.next().id, "i2");
        EXPECT_NE(round.next().id, "i2");
        EXPECT_EQ(round.next().id, "i2");
    }
    {
        // Everything answered: every item pays the same 100, distance decides again.
        AdaptiveRound round(items, {}, {"i0", "i1", "i2"}, 5);
        EXPECT_EQ(round.score(items[1]), 100);
        EXPECT_EQ(round.next().id, "i1");
        EXPECT_EQ(round.next().id, "i2");
        EXPECT_EQ(round.next().id, "i0");
    }
}

TEST(AdaptiveScore, SharingTwoShownPicturesCostsFifty) {
    // The first item served shows frog, fly, bear and honey.
    const Item shown =
        item("shown", 1, {"obj/frog.svg", "obj/fly.svg", "obj/bear.svg", {}}, "obj/honey.svg");
    struct Case {
        const char* what;
        Item candidate;
        double score;
    };
    const Case cases[] = {
        {"no picture in common", item("c0", 1, {"obj/a.svg", "obj/b.svg", "obj/c.svg", {}}), 0},
        {"one picture in common", item("c1", 1, {"obj/frog.svg", "obj/b.svg", "obj/c.svg", {}}), 0},
        {"a right answer shown as a cell",
         item("c1b", 1, {"obj/honey.svg", "obj/b.svg", "obj/c.svg", {}}), 0},
        {"two pictures in common",
         item("c2", 1, {"obj/frog.svg", "obj/b.svg", "obj/c.svg", {}}, "obj/bear.svg"), 50},
        {"two in common, one of them by its answer",
         item("c3", 1, {"obj/x.svg", "obj/y.svg", "obj/fly.svg", {}}, "obj/honey.svg"), 50},
        {"figures are not object pictures",
         item("c4", 1, {"fig/frog.svg", "fig/fly.svg", "obj/c.svg", {}}), 0},
    };
    for (const Case& c : cases) {
        // A far difficulty keeps the candidate from being served first.
        AdaptiveRound round({shown, item("far", 9)}, {}, {}, 1);
        ASSERT_EQ(round.next().id, "shown");
        EXPECT_DOUBLE_EQ(round.score(c.candidate), c.score) << c.what;
    }
}

TEST(AdaptiveNext, PictureClashOutweighsDifficulty) {
    // Two items at the level that share frog and fly; whichever the shuffle serves first, the
    // other then costs 0 + 50 against far's distance of 37.
    const Item one = item("one", 3, {"obj/frog.svg", "obj/fly.svg", "obj/bear.svg", {}});
    const Item two = item("two", 3, {"obj/frog.svg", "obj/fly.svg", "obj/cat.svg", {}});
    const Item far = item("far", 40, {"obj/p.svg", "obj/q.svg", "obj/r.svg", {}});
    for (int n = 0; n < 20; ++n) {
        AdaptiveRound round({one, two, far}, {}, {}, 3);
        const std::string opened = round.next().id;
        EXPECT_NE(opened, "far");
        EXPECT_EQ(round.next().id, "far");
        EXPECT_EQ(round.next().id, opened == "one" ? "two" : "one");
    }
}

TEST(AdaptivePairs, OnlyFullAnalogiesHavePairs) {
    struct Case {
        const char* what;
        Item it;
        std::set<std::string> pairs;
    };
    const Case cases[] = {
        {"2x2 with a picture answer",
         item("a", 1, {"obj/fly.svg", "obj/frog.svg", "obj/bear.svg", {}}, "obj/honey.svg"),
         {"obj/fly.svg|obj/frog.svg", "obj/bear.svg|obj/honey.svg"}},
        {"figures pair too",
         item("f", 1, {"fig/b.svg", "fig/a.svg", "fig/c.svg", {}}, "fig/d.svg"),
         {"fig/a.svg|fig/b.svg", "fig/c.svg|fig/d.svg"}},
        {"three cells", item("t", 1, {"obj/a.svg", "obj/b.svg", {}}, "obj/c.svg"), {}},
        {"five cells",
         item("v", 1, {"obj/a.svg", "obj/b.svg", "obj/c.svg", "obj/d.svg", {}}, "obj/e.svg"),
         {}},
        {"right choice without a picture",
         item("n", 1, {"obj/a.svg", "obj/b.svg", "obj/c.svg", {}}),
         {}},
        {"a missing first cell", item("m", 1, {{}, "obj/b.svg", "obj/c.svg", {}}, "obj/d.svg"), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdaptiveRound::pairsOf(c.it), c.pairs) << c.what;
}

TEST(AdaptivePairs, PairsMetBeforeCostOneStepEach) {
    const Item seen =
        item("seen", 2, {"obj/frog.svg", "obj/fly.svg", "obj/bear.svg", {}}, "obj/honey.svg");
    // The same pairs, written the other way round.
    const Item both =
        item("both", 2, {"obj/honey.svg", "obj/bear.svg", "obj/fly.svg", {}}, "obj/frog.svg");
    const Item one =
        item("one", 2, {"obj/fly.svg", "obj/frog.svg", "obj/cat.svg", {}}, "obj/milk.svg");
    const Item none = item("none", 2, {"obj/a.svg", "obj/b.svg", "obj/c.svg", {}}, "obj/d.svg");
    AdaptiveRound round({seen, both, one, none}, {}, {"seen"}, 2);
    EXPECT_EQ(round.score(both), 2);
    EXPECT_EQ(round.score(one), 1);
    EXPECT_EQ(round.score(none), 0);
    EXPECT_EQ(round.next().id, "none");
    EXPECT_EQ(round.next().id, "one");
}

TEST(AdaptiveCells, MalformedLayoutsGiveNoCells) {
    Item it = item("x", 1);
    const std::pair<const char*, Json> layouts[] = {
        {"not a map", Json::array({"obj/a.svg"})},
        {"cells not a list", Json{{"cells", "obj/a.svg"}}},
        {"no cells", Json{{"type", "row"}}},
    };
    for (const auto& [what, layout] : layouts) {
        it.extra["layout"] = layout;
        EXPECT_TRUE(AdaptiveRound::_cells(it).empty()) << what;
        EXPECT_TRUE(AdaptiveRound::pairsOf(it).empty()) << what;
    }
    it.extra["layout"] = {{"cells", {"obj/a.svg", 3, nullptr, "fig/b.svg"}}};
    const std::vector<std::optional<std::string>> cells = {"obj/a.svg", {}, {}, "fig/b.svg"};
    EXPECT_EQ(AdaptiveRound::_cells(it), cells);
    // Only text cells starting with "obj/" count as pictures; the right choice here has none.
    EXPECT_EQ(AdaptiveRound::picturesOf(it), std::set<std::string>{"obj/a.svg"});
}

TEST(AdaptivePrefer, HoldsBackOnlyNearTies) {
    const auto items = ofDifficulties({3, 3, 4});
    const auto preferI2 = [](const Item& it) { return it.id == "i2"; };
    {
        // i2 is a step away but preferred: 1 beats 0 + 5.
        AdaptiveRound round(items, preferI2, {}, 3);
        EXPECT_EQ(round.next().id, "i2");
    }
    {
        // No item has photographs: everyone pays 5 and the order is the one without a
        // preference.
        const auto never = [](const Item&) { return false; };
        for (int n = 0; n < 20; ++n) {
            AdaptiveRound round(items, never, {}, 4);
            EXPECT_EQ(round.score(items[0]), 6);
            EXPECT_EQ(round.next().id, "i2");
            const auto pool = round.pool();
            EXPECT_EQ(round.next().id, pool.front().id);
        }
    }
}

} // namespace
} // namespace qv
