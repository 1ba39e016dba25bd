#pragma once
// The following directions section generator.

#include "content_model/generators/generator.h"

namespace qv::gen {

std::unique_ptr<SectionGenerator> makeFollowingDirectionsGenerator();

} // namespace qv::gen
