/*
 * Serves the figure classification section with the same classifyItem that builds figural
 * classification. Its key, title, directions and stem words differ, and its key selects its own
 * difficulty rows. make routes the seed through kit::homedItem and sets the battery from info.
 */
#include "content_model/generators/figure_classification.h"

#include "content_model/generators/figure_items.h"
#include "content_model/generators/grade_pick.h"

namespace qv::gen {
namespace {

class FigureClassificationGenerator : public SectionGenerator {
public:
    std::string key() const override { return "figure_classification"; }
    int version() const override { return 6; }
    SectionInfo info(const PackContext& pack) const override {
        return {
            "Figure Classification", Battery::nonverbal,
            "Look at the shapes in the top row. They are alike in some way. Find the shape that is "
            "alike in the same way.",
            "Finding what several figures share, such as shape, colour, size or what is inside."};
    }
    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        // Because classifyItem reads bounds by this key, this section can set how subtle the
        // shared trait is apart from figural classification.
        const fig::Words w{key(), "The top shapes are alike. Which shape belongs with them?"};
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
std::unique_ptr<SectionGenerator> makeFigureClassificationGenerator() {
    return std::make_unique<FigureClassificationGenerator>();
}

} // namespace qv::gen
