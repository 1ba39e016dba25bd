#pragma once
// The picture series section.

#include "content_model/generators/generator.h"

#include <memory>

namespace qv::gen {

std::unique_ptr<SectionGenerator> makePictureSeriesGenerator();

} // namespace qv::gen
