#pragma once
// The serial reasoning section.

#include "content_model/generators/generator.h"

#include <memory>

namespace qv::gen {

std::unique_ptr<SectionGenerator> makeSerialReasoningGenerator();

} // namespace qv::gen
