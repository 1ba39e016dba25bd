/*
 * Registers the pattern-matrix section, a generator that reports its key, version and section info
 * and builds one grid item per call. make wraps fig::gridItem in a seed-taking builder and passes
 * it, with the pack and seed, to kit::homedItem. It then stamps the section's battery onto the
 * item.
 */
#include "content_model/generators/pattern_matrix.h"

#include "content_model/generators/figure_items.h"
#include "content_model/generators/grade_pick.h"

namespace qv::gen {
namespace {

class PatternMatrixGenerator : public SectionGenerator {
public:
    std::string key() const override { return "pattern_matrix"; }
    int version() const override { return 7; }
    SectionInfo info(const PackContext& pack) const override {
        return {"Pattern Matrix", Battery::nonverbal,
                "Look at the pictures in the box. They follow a pattern across and down. Find the "
                "picture for the empty space.",
                "Seeing patterns that run across rows and down columns at the same time."};
    }
    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        // The words pair the section key with the question prompt that is handed to the grid
        // builder.
        const fig::Words w{key(), "Which picture belongs in the empty box?"};
        // Homed by grade: packs two or more grades apart never ask the same question.
        Generated g = kit::homedItem(
            pack, seed, [&](std::uint64_t s) { return fig::gridItem(pack, w, difficulty, s); },
            kit::kEveryGrade);
        // The battery is copied from info after generation so the item carries the battery this
        // section reports.
        g.item.battery = info(pack).battery;
        return g;
    }
};

} // namespace

// Each call returns a new generator that the caller owns.
std::unique_ptr<SectionGenerator> makePatternMatrixGenerator() {
    return std::make_unique<PatternMatrixGenerator>();
}

} // namespace qv::gen
