#pragma once
// The arithmetic reasoning section generator.

#include "content_model/generators/generator.h"

namespace qv::gen {

std::unique_ptr<SectionGenerator> makeArithmeticReasoningGenerator();

} // namespace qv::gen
