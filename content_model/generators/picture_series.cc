/*
 * Registers the picture series section, which is nonverbal for every test. Its make builds each
 * item with fig::seriesItem through kit::homedItem and then sets the battery from info.
 */
#include "content_model/generators/picture_series.h"

#include "content_model/generators/figure_items.h"
#include "content_model/generators/grade_pick.h"

namespace qv::gen {
namespace {

class PictureSeriesGenerator : public SectionGenerator {
public:
    std::string key() const override { return "picture_series"; }
    int version() const override { return 5; }
    SectionInfo info(const PackContext& pack) const override {
        return {"Picture Series", Battery::nonverbal,
                "Look at the pictures in the row. They change in a pattern. Find the picture that "
                "comes next.",
                "Spotting how pictures change step by step and continuing the pattern."};
    }
    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const fig::Words w{key(), "Which picture comes next in the row?"};
        Generated g = kit::homedItem(pack, seed, [&](std::uint64_t s) {
            // The homed seed s, not make's own seed, drives the series builder; the trailing true
            // is passed unchanged on every call.
            return fig::seriesItem(pack, w, difficulty, s, true);
        });
        // Copied from info, so the item is always nonverbal here, whatever the pack's test.
        g.item.battery = info(pack).battery;
        return g;
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makePictureSeriesGenerator() {
    return std::make_unique<PictureSeriesGenerator>();
}

} // namespace qv::gen
