/*
 * Registers the picture classification section, which asks one of two questions depending on the
 * test. OLSAT packs get an odd-one-out item from fig::objectOddOneOutItem, while every other test
 * gets a belongs-with-the-top-row item from fig::objectClassifyItem. oddOneOut is the single
 * switch that both info and make consult, so instructions, prompt wording, item builder and
 * battery always change together. Both branches build through kit::homedItem and then copy the
 * battery from info.
 */
#include "content_model/generators/picture_classification.h"

#include "content_model/generators/figure_items.h"
#include "content_model/generators/grade_pick.h"
#include "content_model/generators/object_odd.h"

namespace qv::gen {
namespace {

class PictureClassificationGenerator : public SectionGenerator {
public:
    std::string key() const override { return "picture_classification"; }
    int version() const override { return 5; }
    // OLSAT asks which picture does not belong; CogAT and CCAT which one belongs.
    static bool oddOneOut(const PackContext& pack) { return pack.test == TestId::olsat; }
    SectionInfo info(const PackContext& pack) const override {
        // OLSAT branch: the same title and description as the other branch, but it uses
        // odd-one-out instructions and the nonverbal battery.
        if (oddOneOut(pack))
            return {"Picture Classification", Battery::nonverbal,
                    "Look at the pictures. Three of them are alike in some way. Find the picture "
                    "that does NOT belong.",
                    "Sorting things into groups by what they are, where they live or what they "
                    "are for."};
        return {
            "Picture Classification", Battery::verbal,
            "Look at the pictures in the top row. They are alike in some way. Find the picture "
            "that belongs with them.",
            "Sorting things into groups by what they are, where they live or what they are for."};
    }
    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        // Must test the same condition as info, or the prompt would ask for the odd picture while
        // the instructions ask for the matching one.
        if (oddOneOut(pack)) {
            const fig::Words w{key(), "Which picture does NOT belong with the others?"};
            Generated g = kit::homedItem(pack, seed, [&](std::uint64_t s) {
                return fig::objectOddOneOutItem(pack, w, difficulty, s);
            });
            // Taken from info so this branch gets nonverbal; the branch below gets verbal the same
            // way.
            g.item.battery = info(pack).battery;
            return g;
        }
        const fig::Words w{key(), "The top pictures are alike. Which picture belongs with them?"};
        Generated g = kit::homedItem(pack, seed, [&](std::uint64_t s) {
            return fig::objectClassifyItem(pack, w, difficulty, s);
        });
        g.item.battery = info(pack).battery;
        return g;
    }
};

} // namespace

std::unique_ptr<SectionGenerator> makePictureClassificationGenerator() {
    return std::make_unique<PictureClassificationGenerator>();
}

} // namespace qv::gen
