/*
 * Provides the Paper Folding section of the nonverbal battery. make passes fig::foldItem through
 * kit::homedItem with kit::kEveryGrade, which supplies the seed each attempt uses, and then sets
 * the item's battery from info.
 */
#include "content_model/generators/paper_folding_section.h"

#include "content_model/generators/figure_items.h"
#include "content_model/generators/grade_pick.h"

namespace qv::gen {
namespace {

class PaperFoldingGenerator : public SectionGenerator {
public:
    std::string key() const override { return "paper_folding"; }
    int version() const override { return 7; }
    SectionInfo info(const PackContext& pack) const override {
        return {"Paper Folding", Battery::nonverbal,
                "Watch how the paper is folded and where the hole is punched. Find how the paper "
                "looks when it is opened.",
                "Picturing folds and mirror images in the mind: visual and spatial reasoning."};
    }
    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const fig::Words w{
            key(),
            "The paper is folded and a hole is punched. What does it look like when it is opened?"};
        // Homed by grade: packs two or more grades apart never ask the same question.
        Generated g = kit::homedItem(
            pack, seed,
            [&](std::uint64_t s) { return fig::foldItem(pack, w, difficulty, s, 3, false); },
            kit::kEveryGrade);
        // Taken from info so that the item and the section name the same battery.
        g.item.battery = info(pack).battery;
        return g;
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makePaperFoldingGenerator() {
    return std::make_unique<PaperFoldingGenerator>();
}

} // namespace qv::gen
