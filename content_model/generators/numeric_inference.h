#pragma once
// The numeric inference section generator.

#include "content_model/generators/generator.h"

namespace qv::gen {

std::unique_ptr<SectionGenerator> makeNumericInferenceGenerator();

} // namespace qv::gen
