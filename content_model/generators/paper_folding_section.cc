#include "content_model/generators/paper_folding_section.h"

#include "content_model/generators/figure_items.h"

namespace qv::gen {
namespace {

class PaperFoldingGenerator : public SectionGenerator {
public:
    std::string key() const override { return "paper_folding"; }
    int version() const override { return 6; }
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
        Generated g = fig::foldItem(pack, w, difficulty, seed, 3, false);
        g.item.battery = info(pack).battery;
        return g;
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makePaperFoldingGenerator() {
    return std::make_unique<PaperFoldingGenerator>();
}

} // namespace qv::gen
