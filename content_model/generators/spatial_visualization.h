#pragma once
// The spatial visualization section.

#include "content_model/generators/generator.h"

#include <memory>

namespace qv::gen {

std::unique_ptr<SectionGenerator> makeSpatialVisualizationGenerator();

} // namespace qv::gen
