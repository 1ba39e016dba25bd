#pragma once
// The logical selection section generator.

#include "content_model/generators/generator.h"

namespace qv::gen {

std::unique_ptr<SectionGenerator> makeLogicalSelectionGenerator();

} // namespace qv::gen
