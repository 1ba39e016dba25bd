#pragma once
// The inference section generator.

#include "content_model/generators/generator.h"

namespace qv::gen {

std::unique_ptr<SectionGenerator> makeInferenceGenerator();

} // namespace qv::gen
