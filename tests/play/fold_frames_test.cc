// The fold replay without a display: its timeline, captions and the frames it draws.

#include "src/play/fold_frames.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qv;

namespace {

// A sheet folded twice: the right half over onto the left, then the bottom half up; one
// round hole punched through the folded quarter.
FoldSolution twoFolds() {
    FoldSolution s;
    s.folds = {Fold{Line{{0.5, 0}, {0, 1}}, 1, "the right half over onto the left half"},
               Fold{Line{{0, 0.5}, {1, 0}}, -1, "the bottom half up to meet the top"}};
    auto hole = [](double x, double y) { return Hole{{x, y}, HoleShape::circle, {}, 0.08}; };
    s.stages = {
        FoldStage{{hole(0.25, 0.25), hole(0.75, 0.25), hole(0.25, 0.75), hole(0.75, 0.75)},
                  {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        FoldStage{{hole(0.25, 0.25), hole(0.25, 0.75)}, {{0, 0}, {0.5, 0}, {0.5, 1}, {0, 1}}},
        FoldStage{{hole(0.25, 0.25)}, {{0, 0}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}}},
    };
    return s;
}

double distanceToLine(V v, const Line& l) {
    const V u = l.dir.unit();
    return std::abs(u.x * (v.y - l.point.y) - u.y * (v.x - l.point.x));
}

} // namespace

TEST(FoldFrames, TimelineStandsStillThenOpensEachFoldAndRests) {
    EXPECT_EQ(foldReplayMs(1), 3000u);
    EXPECT_EQ(foldReplayMs(2), 5100u);
    EXPECT_DOUBLE_EQ(foldReplaySeconds(3), 3 * 2.1 + 0.9);
    struct Case {
        int folds;
        double seconds;
        FoldPhase phase;
    };
    for (Case c : {Case{1, 0, {-1, 0}},
                   {1, 0.89, {-1, 0}},
                   {1, 0.9, {0, 0}},
                   {1, 1.6, {0, 0.5}},
                   {1, 2.3, {0, 1}},
                   {1, 3.0, {0, 1}},
                   {2, 2.9, {0, 1}},
                   {2, 3.0, {1, 0}},
                   {2, 3.14, {1, 0.1}},
                   {2, 5.1, {1, 1}}}) {
        const FoldPhase p = foldPhase(c.folds, c.seconds / foldReplaySeconds(c.folds));
        EXPECT_EQ(p.step, c.phase.step) << c.folds << " folds at " << c.seconds << " s";
        EXPECT_NEAR(p.t, c.phase.t, 1e-9) << c.folds << " folds at " << c.seconds << " s";
    }
    EXPECT_EQ(foldPhase(0, 1), (FoldPhase{-1, 0})) << "no folds: only the still sheet";
}

TEST(FoldFrames, CaptionsNameThePartBeingOpenedLastFoldFirst) {
    FoldSolution s = twoFolds();
    EXPECT_EQ(foldCaption(s, "C", {-1, 0}),
              "The folded paper, with the holes punched through every layer.");
    EXPECT_EQ(foldCaption(s, "C", {0, 0.3}),
              "Unfold 1 of 2: fold the bottom half back. Each opening is copied like a mirror "
              "image across the fold.");
    EXPECT_EQ(foldCaption(s, "C", {1, 0.99}),
              "Unfold 2 of 2: fold the right half back. Each opening is copied like a mirror "
              "image across the fold.");
    EXPECT_EQ(foldCaption(s, "C", {1, 1}), "Opened up: this is answer C.");
    // Only the last opening, once complete, gives the answer.
    EXPECT_NE(foldCaption(s, "C", {0, 1}), "Opened up: this is answer C.");
    s.cut = true;
    EXPECT_EQ(foldCaption(s, "C", {-1, 0}), "The folded paper, with the shape cut out.");

    EXPECT_EQ(foldPart("the top flap down onto the bottom"), "the top flap");
    EXPECT_EQ(foldPart("the left side over and up again"), "the left side");
    EXPECT_EQ(foldPart("Fold the right half over to the left"), "the flap");
    EXPECT_EQ(foldPart("the sheet in half"), "the flap");
    EXPECT_EQ(foldPart("the corner over"), "the flap") << "needs a space after the word";
}

TEST(FoldFrames, FramesShowTheFoldedSheetThenTurnTheFlapOverItsLine) {
    const FoldSolution s = twoFolds();
    // The still picture: the fully folded sheet, no flap.
    FoldFrame still = foldFrame(s, {-1, 0});
    EXPECT_EQ(still.still.region, s.stages[2].region);
    EXPECT_FALSE(still.flap);

    // The first opening undoes the second fold: the bottom half of the folded-once sheet,
    // lying mirrored over the top half at the start.
    FoldFrame start = foldFrame(s, {0, 0});
    EXPECT_EQ(start.still.region, s.stages[2].region);
    ASSERT_TRUE(start.flap);
    EXPECT_TRUE(start.flap->back) << "turned over: its back shows";
    EXPECT_EQ(start.flap->holes, s.stages[1].holes);
    EXPECT_NEAR(start.c, -1, 1e-12);
    EXPECT_NEAR(start.normal.y, 1, 1e-12) << "points from the fold line into the flap";
    for (V v : start.flap->region) {
        EXPECT_GE(v.y, 0.5 - 1e-9) << "the flap is the bottom half";
        EXPECT_LE(start.turn(v).y, 0.5 + 1e-9) << "drawn mirrored into the top half";
        EXPECT_NEAR(start.turn(v).y, 1 - v.y, 1e-9);
    }

    // Half-way it stands on edge: every point on the fold line.
    FoldFrame middle = foldFrame(s, {0, 0.5});
    EXPECT_NEAR(easeInOut(0.5), 0.5, 1e-9);
    EXPECT_NEAR(middle.c, 0, 1e-9);
    ASSERT_TRUE(middle.flap);
    for (V v : middle.flap->region)
        EXPECT_NEAR(distanceToLine(middle.turn(v), s.folds[1].line), 0, 1e-9);

    // Open: where it lay before the fold, front up.
    FoldFrame open = foldFrame(s, {0, 1});
    ASSERT_TRUE(open.flap);
    EXPECT_FALSE(open.flap->back);
    for (V v : open.flap->region) {
        EXPECT_NEAR(open.turn(v).x, v.x, 1e-12);
        EXPECT_NEAR(open.turn(v).y, v.y, 1e-12);
    }

    // The second opening undoes the first fold over the folded-once sheet: the right half.
    FoldFrame second = foldFrame(s, {1, 0.25});
    EXPECT_EQ(second.still.region, s.stages[1].region);
    ASSERT_TRUE(second.flap);
    EXPECT_EQ(second.flap->holes, s.stages[0].holes);
    for (V v : second.flap->region)
        EXPECT_GE(v.x, 0.5 - 1e-9);
    EXPECT_GT(easeInOut(0.25), 0);
    EXPECT_LT(easeInOut(0.25), 0.25) << "eases in";
    EXPECT_NEAR(easeInOut(0.75), 1 - easeInOut(0.25), 1e-9);
}

TEST(FoldFrames, HoleOutlines) {
    const auto square = holeOutline({{0.5, 0.5}, HoleShape::square, {}, 0.1});
    EXPECT_EQ(square.size(), 4u);
    EXPECT_NEAR(square[2].x - square[0].x, 0.2, 1e-12);
    const auto tri = holeOutline({{0.5, 0.5}, HoleShape::triangle, {0, -1}, 0.1});
    ASSERT_EQ(tri.size(), 3u);
    EXPECT_NEAR(tri[0].y, 0.5 - 0.12, 1e-12) << "the tip, pointing up";
    EXPECT_NEAR(tri[1].y, 0.58, 1e-12);
    EXPECT_NEAR(std::abs(tri[1].x - tri[2].x), 0.2, 1e-12);
    for (V v : holeOutline({{0.3, 0.4}, HoleShape::circle, {}, 0.05}, 12))
        EXPECT_NEAR(std::hypot(v.x - 0.3, v.y - 0.4), 0.05, 1e-12);
}
