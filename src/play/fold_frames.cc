/*
 * Times and draws the replay of a paper-folding solution in reverse: first a still view of the
 * folded paper, then one step per fold that undoes the folds from last to first. `foldPhase` maps
 * overall progress to a step and that step's progress. `foldCaption` and `foldFrame` turn a phase
 * into the caption and the geometry for that moment. In `foldFrame`, the flap is turned by the
 * eased factor `c` through `FoldFrame::turn`, and `holeOutline` gives the polygons for the holes.
 */
#include "src/play/fold_frames.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <regex>

namespace qv {

double foldReplaySeconds(int folds) {
    // A negative fold count counts as zero, leaving only the still time.
    return std::max(folds, 0) * kFoldStepS + kFoldStillS;
}

unsigned foldReplayMs(int folds) {
    return unsigned(std::lround(foldReplaySeconds(folds) * 1000));
}

FoldPhase foldPhase(int folds, double a) {
    const double x = std::clamp(a, 0.0, 1.0) * foldReplaySeconds(folds);
    // Before the still time ends, or when there are no folds, step −1 stands for the still folded
    // paper.
    if (x < kFoldStillS || folds <= 0)
        return {-1, 0};
    const double rest = x - kFoldStillS;
    // At a = 1, `rest / kFoldStepS` equals `folds` exactly, so the clamp keeps the final moment on
    // the last step.
    const int step = std::clamp(int(std::floor(rest / kFoldStepS)), 0, folds - 1);
    // Within a step, t rises over kFoldMoveS and then stays at 1 for the rest of that step's time.
    const double t = std::clamp((rest - step * kFoldStepS) / kFoldMoveS, 0.0, 1.0);
    return {step, t};
}

std::string foldPart(const std::string& phrase) {
    // The lazy `.+?` takes the shortest "the …" before " over ", " down " or " up ". For example,
    // "the top half down onto the bottom" gives "the top half". When nothing matches, the result
    // is "the flap".
    static const std::regex part("^(the .+?) (?:over|down|up) ");
    std::smatch m;
    if (std::regex_search(phrase, m, part))
        return m[1].str();
    return "the flap";
}

std::string foldCaption(const FoldSolution& solution, const std::string& answer, FoldPhase phase) {
    const int n = int(solution.folds.size());
    if (phase.step < 0 || n == 0)
        return solution.cut ? "The folded paper, with the shape cut out."
                            : "The folded paper, with the holes punched through every layer.";
    // The "opened up" line appears only once the last unfold has fully finished.
    if (phase.step >= n - 1 && phase.t >= 1)
        return "Opened up: this is answer " + answer + ".";
    const int step = std::min(phase.step, n - 1);
    // Unfolds run in reverse: with 3 folds, unfold 1 (step 0) undoes fold index 2.
    const Fold& f = solution.folds[std::size_t(n - step - 1)];
    return "Unfold " + std::to_string(step + 1) + " of " + std::to_string(n) + ": fold " +
           foldPart(f.phrase) +
           " back. Each opening is copied like a mirror image across the fold.";
}

double easeInOut(double t) {
    t = std::clamp(t, 0.0, 1.0);
    // x(s) and y(s) of the Bézier with control points (0.42, 0) and (0.58, 1); find s for x = t.
    auto bez = [](double p1, double p2, double s) {
        const double u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    // Bisection on the x curve: 60 halvings narrow s far below double precision for x(s) = t, and
    // y is then read at that s.
    double lo = 0, hi = 1, s = t;
    for (int i = 0; i < 60; ++i) {
        s = (lo + hi) / 2;
        if (bez(0.42, 0.58, s) < t)
            lo = s;
        else
            hi = s;
    }
    return bez(0, 1, (lo + hi) / 2);
}

V FoldFrame::turn(V v) const {
    // d is the signed distance of v from the fold line along `normal`. Moving v by (c − 1)·d along
    // the normal leaves it unchanged at c = 1, flattens it onto the line at c = 0, and mirrors it
    // at c = −1.
    const double d = normal.x * (v.x - point.x) + normal.y * (v.y - point.y);
    return v + normal * ((c - 1) * d);
}

FoldFrame foldFrame(const FoldSolution& solution, FoldPhase phase) {
    FoldFrame frame;
    const int n = int(solution.folds.size());
    // Each fold needs a stage before and after it; if the stage count does not match, an empty
    // frame is returned.
    if (solution.stages.size() != solution.folds.size() + 1)
        return frame;
    if (phase.step < 0 || n == 0) {
        // The last stage is the paper after every fold.
        const FoldStage& last = solution.stages.back();
        frame.still = {last.region, last.holes, false};
        return frame;
    }
    // This is the same reversal as in the caption: step 0 takes the last fold.
    const int i = n - std::min(phase.step, n - 1) - 1;
    const Fold& f = solution.folds[std::size_t(i)];
    const FoldStage& before = solution.stages[std::size_t(i)];
    const FoldStage& after = solution.stages[std::size_t(i) + 1];
    frame.still = {after.region, after.holes, false};

    // The flap is the part of the unfolded paper that lies on the side the fold does not keep.
    std::vector<V> flap = clip(before.region, f.line, -f.keep);
    const double e = easeInOut(phase.t);
    // With e = 0, c = −1, so the flap starts mirrored across the line (still folded over). With e
    // = 1, c = 1, so it ends flat in its unfolded place.
    frame.c = -std::cos(e * std::numbers::pi);
    const V u = f.line.dir.unit();
    V nrm{-u.y, u.x};
    if (!flap.empty()) {
        const V towards = centroid(flap) - f.line.point;
        // The normal is flipped to point toward the flap's centroid, so every flap point has a
        // positive d in `turn`.
        if (nrm.x * towards.x + nrm.y * towards.y < 0)
            nrm = nrm * -1;
    }
    frame.point = f.line.point;
    frame.normal = nrm;
    if (!flap.empty())
        frame.flap = FoldSheet{std::move(flap), before.holes, frame.c < 0};
    return frame;
}

// A circle gives `segments` points, and a count of zero or less gives none. A square has half-side
// r. A triangle has its tip 1.2 r along `dir` and its base 0.8 r behind the centre, with
// half-width r.
std::vector<V> holeOutline(const Hole& h, int segments) {
    switch (h.shape) {
    case HoleShape::circle: {
        std::vector<V> out;
        for (int k = 0; k < segments; ++k) {
            const double a = 2 * std::numbers::pi * k / segments;
            out.push_back({h.c.x + h.r * std::cos(a), h.c.y + h.r * std::sin(a)});
        }
        return out;
    }
    case HoleShape::square:
        return {{h.c.x - h.r, h.c.y - h.r},
                {h.c.x + h.r, h.c.y - h.r},
                {h.c.x + h.r, h.c.y + h.r},
                {h.c.x - h.r, h.c.y + h.r}};
    case HoleShape::triangle: {
        const V d = h.dir, q{-h.dir.y, h.dir.x};
        const V base = h.c - d * (0.8 * h.r);
        return {h.c + d * (1.2 * h.r), base + q * h.r, base - q * h.r};
    }
    }
    return {};
}

} // namespace qv
