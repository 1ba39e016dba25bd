#pragma once
// The pattern matrix section.

#include "content_model/generators/generator.h"

#include <memory>

namespace qv::gen {

std::unique_ptr<SectionGenerator> makePatternMatrixGenerator();

} // namespace qv::gen
