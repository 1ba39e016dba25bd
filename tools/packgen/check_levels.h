#pragma once
// The difficulty model's bounds for the figure sections of the reasoning tests (analogies and
// matrices of one change, classification, series and pattern boxes), measured from the rule an
// item records: how many ways its pictures change, worked out from the pictures themselves.

#include "tools/packgen/check.h"

#include "content_model/generators/difficulty_model.h"
#include "content_model/json.h"

#include <string>
#include <vector>

namespace qv::packgen {

// The ways a child must see the pictures of a figure item change, as drawn: for an analogy the
// attributes in which the top right picture differs from the top left; for a classification
// the attributes that differ among the top pictures (what a child must look past); for a series
// the attributes that change along its terms; for a pattern box the attributes that vary over
// its pictures. -1 for a rule that is not one of these. `pictures`, when given, receives how
// many pictures the question shows.
int figureChanges(const Json& rule, int* pictures = nullptr);

// A trait a figure shows as a child sees it, named with its value ("shape:star", "count:odd",
// "copies-as-sides"), and how subtle it is (gen::difficulty::kPlainTrait or kSubtleTrait).
struct Trait {
    std::string name;
    int rank = 0;
    bool operator==(const Trait&) const = default;
};

// Every trait of one figure cell (as recorded in a rule), worked out from how it is drawn: its
// plain look (shape, colour that shows, filling, size, direction, copies, mark inside, dot
// around) and what a child works out from it (sides of the shape, an odd or even number of
// copies, as many copies as sides, a mark inside of the same shape as its outline).
std::vector<Trait> figureTraits(const Json& cell);

// What a classification's pictures tell, worked out from them: the traits every top picture
// shares, whether the keyed choice has all of them and no wrong choice does, and how subtle a
// trait the child needs to rule out every wrong choice (plain when the plain traits alone do).
struct ClassifyReading {
    std::vector<Trait> shared;
    std::vector<std::string> fitting; // ids of the choices with every shared trait
    int rank = 0;                     // 0 when not exactly one choice fits
};
ClassifyReading readClassification(const Json& stem, const Json& values, const Json& choices);

// The difficulty model's row for an item of a pack: its section, its level's family and grade
// (told by the pack's slug; a family's rows may split by grade) and its difficulty; nullptr when
// the pack's test is unknown or the section has no row.
const gen::difficulty::Bounds* rowFor(const PackView& pack, const Json& item);

// "" when the item's changes lie within its level's row for its section and difficulty, or the
// section has no row; otherwise what is wrong.
std::string checkFigureLevel(const PackView& pack, const Json& item);

} // namespace qv::packgen
