/*
 * Serves the figural analogies section: info gives its title, its nonverbal battery, the
 * directions and the skill it measures. make builds one item by handing fig::analogyItem a seed
 * through kit::homedItem. It then stamps the item with the battery info reports.
 */
#include "content_model/generators/figural_analogies.h"

#include "content_model/generators/figure_items.h"
#include "content_model/generators/grade_pick.h"

namespace qv::gen {
namespace {

class FiguralAnalogiesGenerator : public SectionGenerator {
public:
    std::string key() const override { return "figural_analogies"; }
    int version() const override { return 5; }
    SectionInfo info(const PackContext& pack) const override {
        return {"Figural Analogies", Battery::nonverbal,
                "Look at the first two pictures. See how they change. Find the picture that "
                "changes the same way from the third picture.",
                "Reasoning by analogy with figures: spotting a change and applying it again."};
    }
    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        // analogyItem puts this key and stem on the item and lays out the pictures as a 2 × 2 box:
        // the first, second and third pictures, and an empty fourth cell.
        const fig::Words w{key(), "The first picture changes into the second. Which picture shows "
                                  "the same change for the third?"};
        // Homed by grade: packs two or more grades apart never ask the same question.
        Generated g = kit::homedItem(
            pack, seed, [&](std::uint64_t s) { return fig::analogyItem(pack, w, difficulty, s); },
            kit::kEveryGrade);
        // Taken from info, so the item and the section's listing always name the same battery.
        g.item.battery = info(pack).battery;
        return g;
    }
};

} // namespace

// The class sits in an unnamed namespace, so this factory is the only way code outside the file
// gets the generator.
std::unique_ptr<SectionGenerator> makeFiguralAnalogiesGenerator() {
    return std::make_unique<FiguralAnalogiesGenerator>();
}

} // namespace qv::gen
