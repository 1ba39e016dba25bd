#pragma once
// The picture analogies section.

#include "content_model/generators/generator.h"

#include <memory>

namespace qv::gen {

std::unique_ptr<SectionGenerator> makePictureAnalogiesGenerator();

} // namespace qv::gen
