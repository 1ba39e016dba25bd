#pragma once
// The section generators: each makes items of one section key from a seed and a difficulty,
// deterministically, together with descriptions of the pictures those items use.

#include "content_model/item.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv::gen {

// The pack a generator writes for.
struct PackContext {
    TestId test = TestId::cogat;
    std::string level;
    int choices = 3;     // answer choices per item: A, B, C...
    bool reader = false; // the children can read
};

// How the pack describes the section.
struct SectionInfo {
    std::string name;
    Battery battery = Battery::nonverbal;
    std::string directions; // spoken and shown before the first question
    std::string measures;   // what the section measures, for grown-ups
};

// A picture an item names ("obj/apple.svg", "fig/3fa2c1d0.svg"), with the drawing packgen
// renders for it. The drawing's form is defined in picture.h.
struct Picture {
    std::string name;
    Json drawing;
};

struct Generated {
    Item item; // packgen fills id, tests, level, locale and generator provenance
    std::vector<Picture> pictures;
};

class SectionGenerator {
public:
    virtual ~SectionGenerator() = default;
    virtual std::string key() const = 0;
    // Raised whenever the generator's output changes, so packs are rebuilt.
    virtual int version() const = 0;
    virtual SectionInfo info(const PackContext& pack) const = 0;
    // The same inputs always give the same item. difficulty is 1 to 5.
    virtual Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const = 0;
};

// The generator for a section key, or nullptr.
const SectionGenerator* generatorFor(const std::string& key);
std::vector<std::string> generatorKeys();

} // namespace qv::gen
