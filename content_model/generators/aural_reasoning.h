#pragma once
// The aural reasoning section generator.

#include "content_model/generators/generator.h"

namespace qv::gen {

std::unique_ptr<SectionGenerator> makeAuralReasoningGenerator();

} // namespace qv::gen
