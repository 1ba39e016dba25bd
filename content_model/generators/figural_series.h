#pragma once
// The figural series section.

#include "content_model/generators/generator.h"

#include <memory>

namespace qv::gen {

std::unique_ptr<SectionGenerator> makeFiguralSeriesGenerator();

} // namespace qv::gen
