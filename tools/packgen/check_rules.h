#pragma once
// Works out an item's answer again from its recorded rule.

#include "content_model/json.h"

#include <optional>
#include <string>
#include <utility>

namespace qv::packgen {

// "" when exactly one choice satisfies the rule and it is the item's answer; otherwise what is
// wrong.
std::string checkAnswerRule(const Json& item);

// A figure cell as a child sees it: turns that change nothing and colours that do not show
// dropped.
Json normalFigureCell(const Json& cell);
// How a box's pictures turn: the angle (clockwise, 0..359) each turns from the one to its left
// and from the one above it, the same all over the box and neither of them zero. Empty when the
// pictures do not turn step by step.
std::optional<std::pair<int, int>> turnSteps(const Json& rows);

} // namespace qv::packgen
