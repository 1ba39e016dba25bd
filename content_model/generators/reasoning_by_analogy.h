#pragma once
// The reasoning by analogy section.

#include "content_model/generators/generator.h"

#include <memory>

namespace qv::gen {

std::unique_ptr<SectionGenerator> makeReasoningByAnalogyGenerator();

} // namespace qv::gen
