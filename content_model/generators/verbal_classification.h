#pragma once
// The verbal classification section generator.

#include "content_model/generators/generator.h"

namespace qv::gen {

std::unique_ptr<SectionGenerator> makeVerbalClassificationGenerator();

} // namespace qv::gen
