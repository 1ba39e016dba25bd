#pragma once
// Number series: find what comes next in a row of numbers, or of groups to count.

#include "content_model/generators/generator.h"

namespace qv::gen {

std::unique_ptr<SectionGenerator> makeNumberSeriesGenerator();

} // namespace qv::gen
