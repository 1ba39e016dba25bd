#include "content_model/generators/pattern_completion.h"

#include "content_model/generators/figure_items.h"

namespace qv::gen {
namespace {

class PatternCompletionGenerator : public SectionGenerator {
public:
    std::string key() const override { return "pattern_completion"; }
    int version() const override { return 4; }
    SectionInfo info(const PackContext& pack) const override {
        return {"Pattern Completion", Battery::nonverbal,
                "Look at the big picture. A piece is missing. Find the piece that fits the empty "
                "space.",
                "Seeing a whole design and continuing it into a gap, without words."};
    }
    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const fig::Words w{key(), "Which piece fits the empty space?"};
        Generated g = fig::patchItem(pack, w, difficulty, seed);
        g.item.battery = info(pack).battery;
        return g;
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makePatternCompletionGenerator() {
    return std::make_unique<PatternCompletionGenerator>();
}

} // namespace qv::gen
