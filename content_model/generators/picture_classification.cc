#include "content_model/generators/picture_classification.h"

#include "content_model/generators/figure_items.h"

namespace qv::gen {
namespace {

class PictureClassificationGenerator : public SectionGenerator {
public:
    std::string key() const override { return "picture_classification"; }
    int version() const override { return 3; }
    SectionInfo info(const PackContext& pack) const override {
        return {
            "Picture Classification",
            pack.test == TestId::olsat ? Battery::nonverbal : Battery::verbal,
            "Look at the pictures in the top row. They are alike in some way. Find the picture "
            "that belongs with them.",
            "Sorting things into groups by what they are, where they live or what they are for."};
    }
    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const fig::Words w{key(), "The top pictures are alike. Which picture belongs with them?"};
        Generated g = fig::objectClassifyItem(pack, w, difficulty, seed);
        g.item.battery = info(pack).battery;
        return g;
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makePictureClassificationGenerator() {
    return std::make_unique<PictureClassificationGenerator>();
}

} // namespace qv::gen
