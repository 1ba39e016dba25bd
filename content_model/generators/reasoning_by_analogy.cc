#include "content_model/generators/reasoning_by_analogy.h"

#include "content_model/generators/figure_items.h"

namespace qv::gen {
namespace {

class ReasoningByAnalogyGenerator : public SectionGenerator {
public:
    std::string key() const override { return "reasoning_by_analogy"; }
    int version() const override { return 3; }
    SectionInfo info(const PackContext& pack) const override {
        return {"Reasoning by Analogy", Battery::nonverbal,
                "Look at the two pictures on top. See how they change. Find the picture that "
                "changes the bottom picture the same way.",
                "Understanding how figures relate and carrying the relation to a new figure, "
                "without words."};
    }
    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const fig::Words w{
            key(),
            "The top picture changes. Which answer shows the same change for the bottom picture?"};
        Generated g = fig::analogyItem(pack, w, difficulty, seed);
        g.item.battery = info(pack).battery;
        return g;
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makeReasoningByAnalogyGenerator() {
    return std::make_unique<ReasoningByAnalogyGenerator>();
}

} // namespace qv::gen
