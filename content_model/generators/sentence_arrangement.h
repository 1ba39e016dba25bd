#pragma once
// The sentence arrangement section generator.

#include "content_model/generators/generator.h"

namespace qv::gen {

std::unique_ptr<SectionGenerator> makeSentenceArrangementGenerator();

} // namespace qv::gen
