/*
 * Builds the figure matrices section, whose questions are picture analogies: make hands
 * fig::analogyItem the section's key and spoken question through kit::homedItem, which picks the
 * seed used per grade. The result's battery is then set from info, so items and section info
 * agree.
 */
#include "content_model/generators/figure_matrices.h"

#include "content_model/generators/figure_items.h"
#include "content_model/generators/grade_pick.h"

namespace qv::gen {
namespace {

class FigureMatricesGenerator : public SectionGenerator {
public:
    std::string key() const override { return "figure_matrices"; }
    int version() const override { return 5; }
    SectionInfo info(const PackContext& pack) const override {
        return {"Figure Matrices", Battery::nonverbal,
                "Look at the two shapes on top. See how the first one changes into the second. "
                "Make the same change to the bottom shape.",
                "Finding how one figure changes into another and applying the same change."};
    }
    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        // The key given here becomes the item's subtest, so items are filed under
        // "figure_matrices".
        const fig::Words w{
            key(),
            "The top shape changes. Which answer shows the same change for the bottom shape?"};
        // Homed by grade: packs two or more grades apart never ask the same question.
        Generated g = kit::homedItem(
            pack, seed, [&](std::uint64_t s) { return fig::analogyItem(pack, w, difficulty, s); },
            kit::kEveryGrade);
        // Overwrites whatever battery the shared analogy maker set on the item.
        g.item.battery = info(pack).battery;
        return g;
    }
};

} // namespace

// Each call returns a new, caller-owned generator.
std::unique_ptr<SectionGenerator> makeFigureMatricesGenerator() {
    return std::make_unique<FigureMatricesGenerator>();
}

} // namespace qv::gen
