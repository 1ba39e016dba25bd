#pragma once
// A pack's context as the generators see it, for tests that make items of a given level.

#include "content_model/generators/generator.h"

#include <string>

namespace qv::packgen::fixtures {

// Five choices are the readers' levels; younger levels offer fewer.
inline gen::PackContext packOf(TestId test, const std::string& level, int choices) {
    gen::PackContext p;
    p.test = test;
    p.level = level;
    p.choices = choices;
    p.reader = choices == 5;
    return p;
}

} // namespace qv::packgen::fixtures
