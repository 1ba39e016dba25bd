#pragma once
// Generates, draws, checks and writes packs.

#include "tools/packgen/pack_plan.h"

#include <string>

namespace qv::packgen {

// Every pack; returns the exit status (1 when a check fails). A pack with a section that has no
// generator is refused; with `partial` the others are still published and the status is 0.
int buildAll(const std::string& dataDir, const std::string& serverDir, const std::string& cacheDir,
             bool partial = false);
// One pack into a folder (for trying a generator).
int buildOne(const PackPlan& plan, const std::string& outDir, const std::string& cacheDir);

} // namespace qv::packgen
