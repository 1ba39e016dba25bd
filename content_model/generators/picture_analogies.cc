/*
 * Registers the picture analogies section, a SectionGenerator whose make builds every item with
 * fig::objectAnalogyItem, run through kit::homedItem with the seed it hands the lambda. The item's
 * battery is then overwritten with the one info reports, so the two methods cannot disagree: OLSAT
 * files the section as nonverbal, every other test as verbal.
 */
#include "content_model/generators/picture_analogies.h"

#include "content_model/generators/figure_items.h"
#include "content_model/generators/grade_pick.h"

namespace qv::gen {
namespace {

class PictureAnalogiesGenerator : public SectionGenerator {
public:
    std::string key() const override { return "picture_analogies"; }
    int version() const override { return 6; }
    SectionInfo info(const PackContext& pack) const override {
        // OLSAT reports picture analogies with its pictorial (nonverbal) items; CogAT with verbal.
        return {"Picture Analogies",
                pack.test == TestId::olsat ? Battery::nonverbal : Battery::verbal,
                "Look at the two pictures on top. They go together in a special way. Find the "
                "picture that goes with the bottom picture in the same way.",
                "Seeing how two things are related and carrying that relation over to new things, "
                "from pictures alone."};
    }
    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const fig::Words w{key(), "The top pictures go together. Which picture goes with the "
                                  "bottom picture in the same way?"};
        // The lambda receives the seed that kit::homedItem chooses, not make's seed, and forwards
        // it with the pack, prompt words and difficulty to the analogy builder.
        Generated g = kit::homedItem(pack, seed, [&](std::uint64_t s) {
            return fig::objectAnalogyItem(pack, w, difficulty, s);
        });
        // Read back from info rather than repeated, so changing the test-to-battery choice in info
        // also changes every generated item.
        g.item.battery = info(pack).battery;
        return g;
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makePictureAnalogiesGenerator() {
    return std::make_unique<PictureAnalogiesGenerator>();
}

} // namespace qv::gen
