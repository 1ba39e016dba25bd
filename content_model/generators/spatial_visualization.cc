#include "content_model/generators/spatial_visualization.h"

#include "content_model/generators/figure_items.h"

namespace qv::gen {
namespace {

class SpatialVisualizationGenerator : public SectionGenerator {
public:
    std::string key() const override { return "spatial_visualization"; }
    int version() const override { return 6; }
    SectionInfo info(const PackContext& pack) const override {
        return {"Spatial Visualization", Battery::nonverbal,
                "Watch how the paper is folded and where the holes are punched. Find how the paper "
                "looks when it is opened.",
                "Turning and unfolding shapes in the mind's eye."};
    }
    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const fig::Words w{
            key(),
            "The paper is folded and holes are punched. What does it look like when it is opened?"};
        Generated g = fig::foldItem(pack, w, difficulty, seed, 3, true);
        g.item.battery = info(pack).battery;
        return g;
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makeSpatialVisualizationGenerator() {
    return std::make_unique<SpatialVisualizationGenerator>();
}

} // namespace qv::gen
