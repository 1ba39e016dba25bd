#pragma once
// The sentence completion section generator.

#include "content_model/generators/generator.h"

namespace qv::gen {

std::unique_ptr<SectionGenerator> makeSentenceCompletionGenerator();

} // namespace qv::gen
