/*
 * Serves the figural classification section: make asks fig::classifyItem for three alike pictures
 * in a row and their choices. It builds them from the seed kit::homedItem hands the lambda, then
 * stamps the item with the nonverbal battery that info reports.
 */
#include "content_model/generators/figural_classification.h"

#include "content_model/generators/figure_items.h"
#include "content_model/generators/grade_pick.h"

namespace qv::gen {
namespace {

class FiguralClassificationGenerator : public SectionGenerator {
public:
    std::string key() const override { return "figural_classification"; }
    int version() const override { return 6; }
    SectionInfo info(const PackContext& pack) const override {
        return {"Figural Classification", Battery::nonverbal,
                "Look at the pictures in the top row. Find what is the same about all of them. "
                "Then find the answer that is the same in that way.",
                "Grouping figures by a shared feature while ignoring the features that differ."};
    }
    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        // classifyItem looks up this key's difficulty rows; where a row's minTraitRank reaches
        // kSubtleTrait, the top pictures share a worked-out trait (odd count, copies as sides)
        // instead of a plain one, so renaming the key changes which bounds apply.
        const fig::Words w{key(), "The top pictures are alike. Which picture belongs with them?"};
        // Homed by grade: packs two or more grades apart never ask the same question.
        Generated g = kit::homedItem(
            pack, seed, [&](std::uint64_t s) { return fig::classifyItem(pack, w, difficulty, s); },
            kit::kEveryGrade);
        g.item.battery = info(pack).battery;
        return g;
    }
};

} // namespace

// The only way outside code gets this generator, whose class is in an unnamed namespace.
std::unique_ptr<SectionGenerator> makeFiguralClassificationGenerator() {
    return std::make_unique<FiguralClassificationGenerator>();
}

} // namespace qv::gen
