/*
 * Decides which test kinds a pack offers, how many questions each asks, which items each section
 * draws and how long each section may run. assembleTest walks the sections that sectionsOf picks,
 * shuffles each section's items with the caller's generator, ranks them and keeps the first
 * perSection. The generator advances section by section in pack order, so the same seed and pack
 * give the same test.
 */
#include "src/data/test_assembly.h"

#include "src/content/item_pictures.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qv {

std::vector<TestKind> testKindsOf(const ContentPack* pack) {
    // Mini comes first and is always offered, even with no pack.
    std::vector<TestKind> kinds{TestKind::mini};
    if (!pack)
        return kinds;
    for (TestKind kind : kTestKinds)
        if (kind != TestKind::mini && !sectionsOf(*pack, kind).empty())
            kinds.push_back(kind);
    return kinds;
}

int questionsPerSection(TestKind kind, bool reader) {
    if (kind == TestKind::mini)
        return reader ? 3 : 2;
    return reader ? 8 : 6;
}

std::vector<const PackSection*> sectionsOf(const ContentPack& pack, TestKind kind) {
    const std::optional<std::string> wanted = battery(kind);
    std::vector<const PackSection*> out;
    for (const PackSection& section : pack.sections)
        if (!wanted || section.battery == *wanted)
            out.push_back(&section);
    return out;
}

int questionCount(const ContentPack& pack, TestKind kind, int perSection) {
    return perSection * int(sectionsOf(pack, kind).size());
}

namespace {

// Fisher–Yates: every order equally likely.
void shuffle(std::vector<Item>& items, std::mt19937& random) {
    // With zero or one item the loop never runs, because j starts below 2.
    for (std::size_t j = items.size(); j >= 2; --j) {
        std::uniform_int_distribution<std::size_t> pick(0, j - 1);
        std::swap(items[j - 1], items[pick(random)]);
    }
}

} // namespace

AssembledTest assembleTest(const ContentPack& pack, TestKind kind,
                           const std::unordered_set<std::string>& answered, bool realistic,
                           int perSection, std::mt19937& random) {
    AssembledTest test;
    for (const PackSection* section : sectionsOf(pack, kind)) {
        std::vector<Item> items = pack.itemsOf(*section);
        if (items.empty())
            continue;
        shuffle(items, random);
        // Unanswered items rank 0 or 1 and answered items rank 2 or 3; the extra 1 marks an item
        // that is not photo-ready in a realistic test. The stable sort keeps the shuffled order
        // within each rank.
        auto rank = [&](const Item& item) {
            return (answered.contains(item.id) ? 2 : 0) +
                   (realistic && !photoReady(pack, item) ? 1 : 0);
        };
        std::vector<std::pair<int, Item>> ranked;
        ranked.reserve(items.size());
        for (Item& item : items)
            ranked.emplace_back(rank(item), std::move(item));
        std::stable_sort(ranked.begin(), ranked.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        TestPart part{*section, {}};
        // A negative perSection keeps no items, but the section is still added as an empty part.
        const std::size_t keep = std::min(ranked.size(), std::size_t(std::max(perSection, 0)));
        for (std::size_t i = 0; i < keep; ++i)
            part.items.push_back(std::move(ranked[i].second));
        test.push_back(std::move(part));
    }
    return test;
}

std::optional<int> sectionTimeLimit(std::optional<double> minutesPerSection, int questions) {
    if (!minutesPerSection)
        return std::nullopt;
    // Example: 20 minutes and 6 questions give 20·60·6/20 = 360 s, already a half minute. 1 minute
    // and 2 questions give 6 s, which rounds up to 30 and is then raised to 60.
    double seconds = std::ceil(*minutesPerSection * 60 * questions / 20);
    seconds = 30 * std::ceil(seconds / 30);
    return std::max(int(seconds), 60);
}

} // namespace qv
