#pragma once
// Which packs exist and what each holds: sections, choices, reader flag and time limit.

#include "content_model/generators/generator.h"

#include <optional>
#include <string>
#include <vector>

namespace qv::packgen {

struct PackPlan {
    TestId test = TestId::cogat;
    std::string level;
    std::string slug;
    std::string title;
    std::string grade;
    int choices = 3;
    bool reader = false;
    std::optional<int> minutesPerSection;
    std::vector<std::string> sections; // section keys in display order
    gen::PackContext context() const { return {test, level, choices, reader}; }
};

// All 28 packs, in catalogue order.
const std::vector<PackPlan>& allPlans();
// The plan of one test and level; throws std::invalid_argument with a readable message for an
// unknown test or level.
PackPlan planFor(const std::string& test, const std::string& level);

} // namespace qv::packgen
