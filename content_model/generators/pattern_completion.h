#pragma once
// The pattern completion section.

#include "content_model/generators/generator.h"

#include <memory>

namespace qv::gen {

std::unique_ptr<SectionGenerator> makePatternCompletionGenerator();

} // namespace qv::gen
