#pragma once
// Picture classification as OLSAT asks it: four pictures, three alike in some way; which one
// does NOT belong? Rule recorded in extra "rule":
//   {"kind":"odd_category","field":F,"values":[object names per choice]}
//   every choice but the answer shares one value of the library field F (category, habitat,
//   use); the answer has another value, of a thing close enough to be taken for one of them
//   at a glance (a wild animal among farm animals, a drink among foods).

#include "content_model/generators/figure_items.h"

namespace qv::gen::fig {

Generated objectOddOneOutItem(const PackContext& pack, const Words& w, int difficulty,
                              std::uint64_t seed);

} // namespace qv::gen::fig
