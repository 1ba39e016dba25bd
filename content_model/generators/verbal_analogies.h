#pragma once
// The verbal analogies section generator.

#include "content_model/generators/generator.h"

namespace qv::gen {

std::unique_ptr<SectionGenerator> makeVerbalAnalogiesGenerator();

} // namespace qv::gen
