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

// Every rule an analogy or a pattern box shows (each way its stem pictures differ, as drawn) is
// needed: for each, some wrong choice differs from the key in that alone. "" when so; otherwise
// the rule a child could ignore.
std::string checkEveryRuleNeeded(const Json& item);

// An analogy or a pattern box whose key is the one choice that takes, on every attribute, the
// value most of the choices share (ties count as no majority): a child finds it by comparing the
// choices, without the rule. Checked where the rules leave spare wrong choices to share wrong
// values; "" when the key is not so found.
std::string checkMajorityShortcut(const Json& item);

// A series whose pictures repeat in a group (colours, shapes or fillings taking turns) while
// each member changes: a wrong choice that is the group repeated unchanged is as good a reading
// unless the member asked for was shown changing. "" when no such choice is left open.
std::string checkSeriesGroup(const Json& item);

// An analogy, series or pattern box worked out again with every size as the size it is drawn at
// (copies are drawn about half as big as one shape): "" when the key still follows.
std::string checkSizeAsDrawn(const Json& item);

// The radius, in pixels of a 120-pixel figure picture at natural size, one shape of a cell is
// drawn at.
double drawnRadius(const Json& cell);

// The smallest room inside a shape (radius of the widest circle inside it, in pixels at natural
// size) in which stripes and dots are told apart: the pattern repeats every 7 pixels, so below
// about one repeat either way a shape shows a stripe or two dots at most.
inline constexpr double kReadablePatternRoom = 6.5;

// Two choices that differ only in their filling (its pattern or colour) where one is striped or
// dotted on shapes with less room inside than minRoom (a mark inside covers the middle of the
// fill): "" when there are none; otherwise which pair.
std::string checkPatternReadable(const Json& item, double minRoom = kReadablePatternRoom);

// The name of the emoji font's licence in a pack, and "" when a pack that shows emoji pictures
// holds it (or shows none); otherwise what is missing.
inline constexpr const char* kEmojiLicence = "licences/OFL-NotoColorEmoji.txt";
std::string checkEmojiLicence(const PackView& pack);

} // namespace qv::packgen
