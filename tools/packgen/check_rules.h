#pragma once
// Works out an item's answer again from its recorded rule.

#include "content_model/json.h"

#include <string>

namespace qv::packgen {

// "" when exactly one choice satisfies the rule and it is the item's answer; otherwise what is
// wrong.
std::string checkAnswerRule(const Json& item);

// A figure cell as a child sees it: turns that change nothing and colours that do not show
// dropped.
Json normalFigureCell(const Json& cell);

} // namespace qv::packgen
