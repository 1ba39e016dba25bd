#pragma once
// The figural classification section.

#include "content_model/generators/generator.h"

#include <memory>

namespace qv::gen {

std::unique_ptr<SectionGenerator> makeFiguralClassificationGenerator();

} // namespace qv::gen
