#pragma once
// Packs, archives and catalogues made by the tests.

#include "content_model/json.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qv::testing {

using PackFiles = std::map<std::string, std::string>; // name in the pack -> bytes

Json itemJson(const std::string& id, const std::string& subtest);
// A valid pack of one section "picture_analogies" with `items` items, a picture and its size.
PackFiles packFiles(const std::string& slug, const std::string& title, int items = 3);
void writePack(const std::string& folder, const PackFiles& files);

// A zip archive of the entries, in order, names exactly as given.
std::string zipOf(const std::vector<std::pair<std::string, std::string>>& entries);
std::string zipOf(const PackFiles& files);

std::string pngBytes(int width, int height);
std::string jpegBytes(int width, int height);
std::string sha256Of(const std::string& bytes);

// A catalogue entry that describes the archive truly.
Json entryFor(const std::string& slug, const std::string& version, const std::string& archive);
std::string catalogueText(const std::vector<Json>& entries);

} // namespace qv::testing

namespace qv::testing {
// gdkmm's wrappers, as a running application has them.
void initPictures();
} // namespace qv::testing
