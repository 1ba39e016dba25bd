#pragma once
// Antonyms: find the word that means the opposite of the given word.

#include "content_model/generators/generator.h"

namespace qv::gen {

class Antonyms : public SectionGenerator {
public:
    std::string key() const override { return "antonyms"; }
    int version() const override { return 1; }
    SectionInfo info(const PackContext& pack) const override;
    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override;
};

} // namespace qv::gen
