#pragma once
// The worked solution of a paper-folding item: every fold, and the sheet's outline and holes
// at every stage from flat to fully folded, as carried in the item's "solution" extra.

#include "content_model/figures/geometry.h"
#include "content_model/item.h"

#include <optional>
#include <string>
#include <vector>

namespace qv {

enum class HoleShape { circle, square, triangle };

const char* nameOf(HoleShape v);
std::optional<HoleShape> holeShapeByName(const Json& v);

struct Hole {
    V c;
    HoleShape shape = HoleShape::circle;
    V dir; // where a triangle points; circles and squares ignore it
    double r = 0;
    bool operator==(const Hole&) const = default;
};

struct Fold {
    Line line;
    double keep = 1; // its sign tells which side of the line stays in place (see clip)
    std::string phrase;
    bool operator==(const Fold&) const = default;
};

struct FoldStage {
    std::vector<Hole> holes;
    std::vector<V> region; // the sheet's outline, in order
    bool operator==(const FoldStage&) const = default;
};

struct FoldSolution {
    std::vector<Fold> folds;
    std::vector<FoldStage> stages; // stage 0 is the flat sheet: one more than folds
    bool cut = false;              // a shape is cut out rather than holes punched

    // Throws std::invalid_argument on a missing key, a value of the wrong shape or a stage
    // count that is not one more than the fold count.
    static FoldSolution fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const FoldSolution&) const = default;
};

// The worked solution an item carries, or none when it has none or it cannot be read.
std::optional<FoldSolution> solutionOf(const Item& item);

} // namespace qv
