#pragma once
// The number analogies section generator.

#include "content_model/generators/generator.h"

namespace qv::gen {

std::unique_ptr<SectionGenerator> makeNumberAnalogiesGenerator();

} // namespace qv::gen
