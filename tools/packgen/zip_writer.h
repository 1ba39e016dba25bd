#pragma once
// Writes a zip archive that depends only on its entries: fixed time stamps, entries in the order
// given, deflate at a fixed level.

#include <string>
#include <utility>
#include <vector>

namespace qv::packgen {

// Entries are (path inside the archive, bytes).
std::string zipArchive(const std::vector<std::pair<std::string, std::string>>& entries);

} // namespace qv::packgen
