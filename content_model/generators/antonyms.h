#pragma once
// Antonyms: find the word that means the opposite of the given word.

#include "content_model/generators/generator.h"

namespace qv::gen {

std::unique_ptr<SectionGenerator> makeAntonymsGenerator();

} // namespace qv::gen
