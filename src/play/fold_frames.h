#pragma once
// The paper-folding replay without GTK: its timeline, its captions and what each frame shows
// (which sheets, which flap, how far the flap has turned over its fold line).

#include "content_model/generators/paper_folding.h"

#include <optional>
#include <string>
#include <vector>

namespace qv {

// Seconds: the folded sheet stands still, then each opening moves and rests.
inline constexpr double kFoldStillS = 0.9;
inline constexpr double kFoldMoveS = 1.4;
inline constexpr double kFoldRestS = 0.7;
inline constexpr double kFoldStepS = kFoldMoveS + kFoldRestS;

// The length of a replay of n folds, in seconds and in whole milliseconds.
double foldReplaySeconds(int folds);
unsigned foldReplayMs(int folds);

// Where a replay is: step -1 is the still folded sheet, else the opening numbered step
// (0 … folds - 1; openings undo the last fold first), t its progress 0 … 1.
struct FoldPhase {
    int step = -1;
    double t = 0;
    bool operator==(const FoldPhase&) const = default;
};
// The phase at animation value a (0 … 1 over the whole replay).
FoldPhase foldPhase(int folds, double a);

// The line under the drawing for a phase.
std::string foldCaption(const FoldSolution& solution, const std::string& answer, FoldPhase phase);
// The part a fold's phrase moves ("the top half" of "the top half down onto …"), or "the flap".
std::string foldPart(const std::string& phrase);

// The standard ease-in-out curve (cubic Bézier 0.42, 0, 0.58, 1).
double easeInOut(double t);

// A sheet as drawn: outline and holes, lighter (front) or darker (back).
struct FoldSheet {
    std::vector<V> region;
    std::vector<Hole> holes;
    bool back = false;
};

// One frame: the sheet lying still and, while an opening runs, the flap being turned. The flap
// is given as it lay before its fold; `turn` carries its points to where they are drawn.
struct FoldFrame {
    FoldSheet still;
    std::optional<FoldSheet> flap;
    V point;      // on the fold line
    V normal;     // unit, from the fold line into the flap
    double c = 1; // -1 folded over, 0 edge-on, 1 lying open
    V turn(V v) const;
};
FoldFrame foldFrame(const FoldSolution& solution, FoldPhase phase);

// The outline of a hole as a polygon (circles as `segments` points).
std::vector<V> holeOutline(const Hole& hole, int segments = 48);

} // namespace qv
