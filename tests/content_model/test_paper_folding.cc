// Paper-folding solutions: their JSON form both ways and finding one in an item.

#include "content_model/generators/paper_folding.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qv {
namespace {

// The shared fixture has one fold, two stages and two holes on the second stage. Every test parses
// a fresh copy before changing it.
const char* kSolution = R"({"kind":"paper_folding","cut":false,
  "folds":[{"point":[0.5,0],"dir":[0,1],"keep":1,"phrase":"Fold the right half over"}],
  "stages":[{"region":[[0,0],[1,0],[1,1],[0,1]],"holes":[]},
            {"region":[[0,0],[0.5,0],[0.5,1],[0,1]],
             "holes":[{"c":[0.25,0.5],"r":0.08,"shape":"triangle","dir":[0,-1]},
                      {"c":[0.1,0.1],"r":1,"shape":"square","dir":[1,0]}]}]})";

// Wraps a solution in a minimal item so that solutionOf can be reached through Item::fromJson.
// Callers may pass any Json, including a plain string.
Item itemWith(const Json& solution) {
    Json j = Json::parse(R"({"id":"pf1","level":"3","subtest":"paper_folding","choices":[],
                             "answer":"A"})");
    j["solution"] = solution;
    return Item::fromJson(j);
}

TEST(PaperFolding, ReadsTheSolution) {
    FoldSolution s = FoldSolution::fromJson(Json::parse(kSolution));
    EXPECT_FALSE(s.cut);
    ASSERT_EQ(s.folds.size(), 1u);
    // The integers 0 and 1 in the JSON compare equal to the real coordinates and keep value of the
    // Fold.
    EXPECT_EQ(s.folds[0], (Fold{Line{{0.5, 0}, {0, 1}}, 1, "Fold the right half over"}));
    ASSERT_EQ(s.stages.size(), 2u);
    EXPECT_EQ(s.stages[0].region.size(), 4u);
    EXPECT_TRUE(s.stages[0].holes.empty());
    // The Hole initialiser order is centre, shape, direction, radius, which differs from the JSON
    // key order c, r, shape, dir.
    EXPECT_EQ(s.stages[1].holes[0], (Hole{{0.25, 0.5}, HoleShape::triangle, {0, -1}, 0.08}));
    EXPECT_EQ(s.stages[1].holes[1].shape, HoleShape::square);
}

// The writer emits every number as a real, so 0 becomes 0.0 and keep 1 becomes 1.0. It also writes
// keys in its own fixed order, whatever order the input had.
TEST(PaperFolding, WritesRealsInFixedKeyOrder) {
    FoldSolution s = FoldSolution::fromJson(Json::parse(kSolution));
    s.cut = true;
    EXPECT_EQ(s.toJson().dump(),
              R"({"kind":"paper_folding","cut":true,)"
              R"("folds":[{"point":[0.5,0.0],"dir":[0.0,1.0],"keep":1.0,)"
              R"("phrase":"Fold the right half over"}],)"
              R"("stages":[{"region":[[0.0,0.0],[1.0,0.0],[1.0,1.0],[0.0,1.0]],"holes":[]},)"
              R"({"region":[[0.0,0.0],[0.5,0.0],[0.5,1.0],[0.0,1.0]],)"
              R"("holes":[{"c":[0.25,0.5],"r":0.08,"shape":"triangle","dir":[0.0,-1.0]},)"
              R"({"c":[0.1,0.1],"r":1.0,"shape":"square","dir":[1.0,0.0]}]}]})");
    // Reading back the written form gives an equal solution, so the real-valued output loses
    // nothing.
    EXPECT_EQ(FoldSolution::fromJson(s.toJson()), s);
}

// Only the JSON boolean true sets cut. The string "true", the number 1, null, false and a missing
// key all read as false.
TEST(PaperFolding, CutOnlyForJsonTrue) {
    Json j = Json::parse(kSolution);
    for (const Json& v : {Json("true"), Json(1), Json(nullptr), Json(false)}) {
        j["cut"] = v;
        EXPECT_FALSE(FoldSolution::fromJson(j).cut) << v;
    }
    j.erase("cut");
    EXPECT_FALSE(FoldSolution::fromJson(j).cut);
    j["cut"] = true;
    EXPECT_TRUE(FoldSolution::fromJson(j).cut);
}

TEST(PaperFolding, MalformedSolutionsFailToRead) {
    // Each path pairs by index with a value in bad. For example, index 1 puts a one-element array
    // at the fold point, and index 5 replaces the whole second stage with null.
    const char* broken[] = {
        R"(/stages/1/holes/0/shape)", R"(/folds/0/point)",      R"(/folds/0/phrase)",
        R"(/stages/0/region/1)",      R"(/stages/1/holes/0/r)", R"(/stages/1)",
    };
    const Json bad[] = {"star", Json::array({0.5}), 3, Json::array({"1", 0}), "big", Json()};
    for (std::size_t i = 0; i < std::size(broken); ++i) {
        Json j = Json::parse(kSolution);
        j[Json::json_pointer(broken[i])] = bad[i];
        // fromJson reports every one of these as invalid_argument. solutionOf turns the same
        // failures into an empty result instead of throwing.
        EXPECT_THROW(FoldSolution::fromJson(j), std::invalid_argument) << broken[i];
        EXPECT_FALSE(solutionOf(itemWith(j))) << broken[i];
    }
    // A missing stages list and a third stage both fail, while the fixture's two stages for its
    // single fold are accepted.
    Json noStages = Json::parse(kSolution);
    noStages.erase("stages");
    EXPECT_THROW(FoldSolution::fromJson(noStages), std::invalid_argument);
    Json extraStage = Json::parse(kSolution);
    extraStage["stages"].push_back(extraStage["stages"][0]);
    EXPECT_THROW(FoldSolution::fromJson(extraStage), std::invalid_argument);
    // A top-level array throws; it is not read as an empty solution.
    EXPECT_THROW(FoldSolution::fromJson(Json::array()), std::invalid_argument);
}

// solutionOf requires the kind to be exactly "paper_folding". A missing or different kind still
// parses with fromJson but yields nothing through an item. A bare string solution and an item with
// no solution also yield nothing.
TEST(PaperFolding, SolutionOfNeedsThePaperFoldingKind) {
    Json j = Json::parse(kSolution);
    EXPECT_EQ(solutionOf(itemWith(j)), FoldSolution::fromJson(j));
    // fromJson itself does not look at the kind.
    j.erase("kind");
    EXPECT_NO_THROW(FoldSolution::fromJson(j));
    EXPECT_FALSE(solutionOf(itemWith(j)));
    j["kind"] = "paper_cutting";
    EXPECT_FALSE(solutionOf(itemWith(j)));
    EXPECT_FALSE(solutionOf(itemWith("paper_folding")));
    EXPECT_FALSE(solutionOf(Item::fromJson(
        Json::parse(R"({"id":"x","level":"3","subtest":"s","choices":[],"answer":"A"})"))));
}

} // namespace
} // namespace qv
