#pragma once
// The picture classification section.

#include "content_model/generators/generator.h"

#include <memory>

namespace qv::gen {

std::unique_ptr<SectionGenerator> makePictureClassificationGenerator();

} // namespace qv::gen
