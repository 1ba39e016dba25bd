#pragma once
// Works out an item's answer again from its recorded rule.

#include "content_model/json.h"

#include <string>

namespace qv::packgen {

// "" when exactly one choice satisfies the rule and it is the item's answer; otherwise what is
// wrong.
std::string checkAnswerRule(const Json& item);

} // namespace qv::packgen
