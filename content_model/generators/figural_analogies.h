#pragma once
// The figural analogies section.

#include "content_model/generators/generator.h"

#include <memory>

namespace qv::gen {

std::unique_ptr<SectionGenerator> makeFiguralAnalogiesGenerator();

} // namespace qv::gen
