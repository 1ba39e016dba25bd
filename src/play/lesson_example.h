#pragma once
// The worked example of a section's lesson: one item of the section that is neither the
// easiest, the hardest nor one of three evenly spaced between them, so that it is a fair
// middle question the child is unlikely to meet again in the first rounds.

#include "content_model/item.h"
#include "src/content/content_pack.h"

#include <optional>
#include <string>
#include <vector>

namespace qv {

// Sections with fewer items than this have no worked example.
inline constexpr std::size_t kLessonExampleMinItems = 6;

// The example among items already sorted by difficulty then id: none for fewer than six,
// otherwise the first position not among round(i × (n − 1) ÷ 4) for i = 0 … 4.
std::optional<std::size_t> lessonExamplePosition(std::size_t n);

// The items ordered by difficulty, then by id in code-unit order.
std::vector<Item> sortedForExample(std::vector<Item> items);

// The worked example of the section with this key in the pack, or none (no such section, or
// fewer than six items).
std::optional<Item> lessonExample(const ContentPack& pack, const std::string& sectionKey);

} // namespace qv
