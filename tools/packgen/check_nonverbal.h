#pragma once
// Checks of the nonverbal-test formats worked out again from first principles: boxes of
// pictures whose rows and columns change by rules, figures flipped over a line, and continuous
// designs with a piece cut out (from the drawn pixels). Also the difficulty model's measurable
// bounds for these sections.

#include "tools/packgen/check.h"

#include "content_model/json.h"

#include <string>

namespace qv::packgen {

// A "matrix" rule (rows of figure cells, the bottom right one missing): what changes along each
// row and down each column is learnt from the full pairs and carried into the gap both ways;
// the two must agree. A "flip" rule: the figure reflected over its line, compared with every
// choice up to where it is drawn. "" when exactly the keyed choice fits; otherwise what is
// wrong.
std::string checkNonverbalRule(const Json& item);

// A "design" item: from the stem's pixels, the design repeats by its period; the gap is filled
// from the design around it and compared with every choice's pixels. Exactly the key must match
// and every other choice must differ clearly. Also, for sections the difficulty model bounds,
// the rules and parts measured from the item against its level's row. "" when all is well.
std::string checkNonverbalItem(const PackView& pack, const Json& item);

// A box of pictures drawn as one stem picture (a "matrix", "overlay" or "grid" rule): a child holds
// each choice against the cells, so the choices are drawn at the box's scale. Measured from the
// pixels: the empty box (its tint) is a choice's size, and a choice showing the same figure as
// a cell (apart from colour and filling; every line picture) is drawn as wide as that cell's.
// "" when all is well.
std::string checkBoxScale(const PackView& pack, const Json& item);

} // namespace qv::packgen
