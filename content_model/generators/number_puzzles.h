#pragma once
// The number puzzles section generator.

#include "content_model/generators/generator.h"

namespace qv::gen {

std::unique_ptr<SectionGenerator> makeNumberPuzzlesGenerator();

} // namespace qv::gen
