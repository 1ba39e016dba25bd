/*
 * Registers the reasoning by analogy section, a nonverbal matrix question for every test. make
 * builds items with fig::matrixItem and routes them through kit::homedItem. Unlike the other
 * picture sections in these files, it passes kit::kEveryGrade as homedItem's extra argument. The
 * battery is then set from info.
 */
#include "content_model/generators/reasoning_by_analogy.h"

#include "content_model/generators/figure_items.h"
#include "content_model/generators/grade_pick.h"

namespace qv::gen {
namespace {

class ReasoningByAnalogyGenerator : public SectionGenerator {
public:
    std::string key() const override { return "reasoning_by_analogy"; }
    int version() const override { return 7; }
    SectionInfo info(const PackContext& pack) const override {
        return {"Reasoning by Analogy", Battery::nonverbal,
                "Look at how the pictures change along each row and down each column. Find the "
                "picture that belongs in the empty box.",
                "Understanding how figures relate and carrying the relation to a new figure, "
                "without words."};
    }
    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const fig::Words w{key(), "Which picture belongs in the empty box?"};
        // Homed by grade: packs two or more grades apart never ask the same question.
        Generated g = kit::homedItem(
            pack, seed,
            [&](std::uint64_t s) { return fig::matrixItem(pack, w, difficulty, s, false); },
            kit::kEveryGrade);
        // Always nonverbal, because info returns the same battery for every test.
        g.item.battery = info(pack).battery;
        return g;
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makeReasoningByAnalogyGenerator() {
    return std::make_unique<ReasoningByAnalogyGenerator>();
}

} // namespace qv::gen
