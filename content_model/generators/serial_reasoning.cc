/*
 * Builds each serial-reasoning question as a figure matrix from fig::matrixItem, whose rows and
 * columns change step by step. kit::homedItem picks it from seeds spread over every grade. The
 * item is then stamped with this section's nonverbal battery.
 */
#include "content_model/generators/serial_reasoning.h"

#include "content_model/generators/figure_items.h"
#include "content_model/generators/grade_pick.h"

namespace qv::gen {
namespace {

// The section's key, version and info are fixed values; only make() depends on the pack,
// difficulty and seed.
class SerialReasoningGenerator : public SectionGenerator {
public:
    std::string key() const override { return "serial_reasoning"; }
    int version() const override { return 7; }
    SectionInfo info(const PackContext& pack) const override {
        return {"Serial Reasoning", Battery::nonverbal,
                "Look at the rows of shapes. Each row changes step by step, and so does each "
                "column. Find the shape that belongs in the empty box.",
                "Following a sequence of changes in figures and predicting what comes next."};
    }
    Generated make(const PackContext& pack, int difficulty, std::uint64_t seed) const override {
        const fig::Words w{key(), "Which shape belongs in the empty box?"};
        // Homed by grade: packs two or more grades apart never ask the same question.
        Generated g = kit::homedItem(
            pack, seed,
            [&](std::uint64_t s) { return fig::matrixItem(pack, w, difficulty, s, true); },
            kit::kEveryGrade);
        // After homing, the item's battery is set to the one info() reports, nonverbal.
        g.item.battery = info(pack).battery;
        return g;
    }
};

} // namespace

// Each call returns a new, separate generator.
std::unique_ptr<SectionGenerator> makeSerialReasoningGenerator() {
    return std::make_unique<SerialReasoningGenerator>();
}

} // namespace qv::gen
