#pragma once
// Test identifiers as packs and profiles name them: pack slugs and levels by grade.

#include "content_model/item.h"

#include <string>
#include <vector>

namespace qv {

// The identifier of the pack that holds a test's level: "olsat-a", "cogat-l5-6".
std::string packSlug(TestId test, const std::string& level);
// The level of a test for a school grade "K", "1" ... "8"; throws std::invalid_argument
// ("Unknown grade \"9\"") for any other grade.
std::string levelForGrade(TestId test, const std::string& grade);

// Every level of a test, youngest first.
const std::vector<std::string>& levelsOf(TestId test);

} // namespace qv
