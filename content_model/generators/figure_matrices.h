#pragma once
// The figure matrices section.

#include "content_model/generators/generator.h"

#include <memory>

namespace qv::gen {

std::unique_ptr<SectionGenerator> makeFigureMatricesGenerator();

} // namespace qv::gen
