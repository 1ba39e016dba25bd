#pragma once
// The number matrix section generator.

#include "content_model/generators/generator.h"

namespace qv::gen {

std::unique_ptr<SectionGenerator> makeNumberMatrixGenerator();

} // namespace qv::gen
