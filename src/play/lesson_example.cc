/*
 * Picks a section's worked example. lessonExample finds the section by its key, sorts its items
 * with sortedForExample, and returns the item at the index that lessonExamplePosition gives. The
 * result depends on how the items sort, with equal items keeping the order the pack gave them.
 */
#include "src/play/lesson_example.h"

#include <algorithm>
#include <array>

namespace qv {

std::optional<std::size_t> lessonExamplePosition(std::size_t n) {
    if (n < kLessonExampleMinItems)
        return std::nullopt;
    // round(i × (n − 1) ÷ 4), halves away from zero: the easiest, the hardest and three evenly
    // spaced between them.
    std::array<std::size_t, 5> excluded{};
    for (std::size_t i = 0; i < excluded.size(); ++i)
        excluded[i] = (i * (n - 1) + 2) / 4;
    for (std::size_t p = 0; p < n; ++p)
        if (std::find(excluded.begin(), excluded.end(), p) == excluded.end())
            return p;
    return std::nullopt;
}

std::vector<Item> sortedForExample(std::vector<Item> items) {
    // The sort is stable, so items with equal difficulty and equal id keep their input order.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.difficulty != b.difficulty)
            return a.difficulty < b.difficulty;
        return a.id < b.id; // std::string compares by code unit
    });
    return items;
}

std::optional<Item> lessonExample(const ContentPack& pack, const std::string& sectionKey) {
    auto section = std::find_if(pack.sections.begin(), pack.sections.end(),
                                [&](const PackSection& s) { return s.key == sectionKey; });
    if (section == pack.sections.end())
        return std::nullopt;
    auto items = sortedForExample(pack.itemsOf(*section));
    auto position = lessonExamplePosition(items.size());
    if (!position)
        return std::nullopt;
    return std::move(items[*position]);
}

} // namespace qv
