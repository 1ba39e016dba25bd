#pragma once
// The paper folding section.

#include "content_model/generators/generator.h"

#include <memory>

namespace qv::gen {

std::unique_ptr<SectionGenerator> makePaperFoldingGenerator();

} // namespace qv::gen
