#pragma once
// The figure classification section.

#include "content_model/generators/generator.h"

#include <memory>

namespace qv::gen {

std::unique_ptr<SectionGenerator> makeFigureClassificationGenerator();

} // namespace qv::gen
