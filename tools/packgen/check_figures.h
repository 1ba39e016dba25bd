#pragma once
// Checks of the figural items made from first principles: paper folded, punched and opened
// again as real paper, layer by layer.

#include "tools/packgen/check.h"

#include "content_model/json.h"

#include <string>
#include <vector>

namespace qv::packgen {

// A paper-folding item ("fold" rule): the folds are made on a simulated sheet, every hole is
// punched through every layer under it and the sheet is opened again. "" when exactly the
// keyed choice shows the opened sheet and every stage of the worked solution (outline and
// holes) is the sheet as it really lies; otherwise what is wrong.
std::string checkFoldRule(const Json& item);

// What a paper-folding item asks of a child, measured on the sheet folded again from the item's
// recorded folds and punched through every layer: folds that move paper, folds along a slanted
// line (a slanted fold or a corner folded in), and for every punched hole the layers it passes
// through (the copies it opens into). `problem` is set when the rule cannot be folded.
struct FoldMeasure {
    int folds = 0;
    int slanted = 0;
    std::vector<int> layers; // one entry per punched hole
    std::string problem;
};
FoldMeasure measureFold(const Json& rule);

// A figure item's rule worked out again from its pictures as they are drawn, where a shape drawn
// white shows no colour: "" when the drawn pictures still decide the key alone; otherwise what
// is wrong.
std::string checkFiguresAsDrawn(const Json& item);

// A figure item whose keyed picture differs from a wrong choice's picture only by colours that
// look alike in the test-day black-and-white style (each pixel's grey 0.299 R + 0.587 G +
// 0.114 B) or to a child with deuteranopia or protanopia (Machado's full-severity simulation):
// "" when every wrong choice still differs visibly in all three; otherwise which pair and where.
std::string checkColourVision(const PackView& pack, const Json& item);

// The name of the emoji font's licence in a pack, and "" when a pack that shows emoji pictures
// holds it (or shows none); otherwise what is missing.
inline constexpr const char* kEmojiLicence = "licences/OFL-NotoColorEmoji.txt";
std::string checkEmojiLicence(const PackView& pack);

} // namespace qv::packgen
