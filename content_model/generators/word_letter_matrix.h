#pragma once
// The word letter matrix section generator.

#include "content_model/generators/generator.h"

namespace qv::gen {

std::unique_ptr<SectionGenerator> makeWordLetterMatrixGenerator();

} // namespace qv::gen
