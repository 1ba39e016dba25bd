/*
 * Serves the figural series section: make has fig::seriesItem draw a row of shapes that change
 * step by step, with an empty last cell. It uses the seed kit::homedItem passes the lambda, then
 * sets the item's battery from info.
 */
#include "content_model/generators/figural_series.h"

#include "content_model/generators/figure_items.h"
#include "content_model/generators/grade_pick.h"

namespace qv::gen {
namespace {

class FiguralSeriesGenerator : public SectionGenerator {
public:
    std::string key() const override { return "figural_series"; }
    int version() const override { return 5; }
    SectionInfo info(const PackContext& pack) const override {
        return {"Figural Series", Battery::nonverbal,
                "Look at the shapes in the row. They change in a pattern. Find the shape that "
                "comes next.",
                "Following a change from figure to figure and predicting the next step."};
    }
    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        // Passing false keeps seriesItem to drawn shapes rather than pictured things: fillings may
        // join the changes for readers or from difficulty 3, and a dot moving around from
        // difficulty 3.
        const fig::Words w{key(), "Which shape comes next in the row?"};
        // Homed by grade: packs two or more grades apart never ask the same question.
        Generated g = kit::homedItem(
            pack, seed,
            [&](std::uint64_t s) { return fig::seriesItem(pack, w, difficulty, s, false); },
            kit::kEveryGrade);
        g.item.battery = info(pack).battery;
        return g;
    }
};

} // namespace

// The only way outside code gets this generator, whose class is in an unnamed namespace.
std::unique_ptr<SectionGenerator> makeFiguralSeriesGenerator() {
    return std::make_unique<FiguralSeriesGenerator>();
}

} // namespace qv::gen
