#pragma once
// Wrong choices a child must look twice at: in verbal classification every wrong word is of a
// kind near the group's (of a close kind where the difficulty row asks for one), and in picture
// analogies every wrong picture goes with the bottom picture in another way or completes the
// top pair's relation for another thing. Both are worked out from the word table and the object
// library, the way the child reads the words and pictures.

#include "content_model/json.h"

#include <functional>
#include <string>

namespace qv::packgen {

// A verbal classification item ({"form":"goes_with"|"odd_one_out"}): the category the shown
// words share is found again from the word table; exactly the keyed choice fits it; every wrong
// choice (goes_with) or the odd word (odd_one_out) is of a near category, and of a close one
// when closeKinds. With meaningKinds, neither the shown kind nor a wrong choice's kind is one a
// child sorts by its topic (units of length beside units of weight). "" when all hold,
// otherwise what is wrong.
std::string checkClassification(const Json& item, bool closeKinds, bool meaningKinds = false);

// A picture analogy ({"kind":"relation","pair":[a,b],"given":c}): "" when every wrong picture
// is near (in some relation with the bottom picture, a thing of the answer's or the bottom
// picture's kind, or what the top relation joins to another thing), and no wrong picture of
// the answer's kind could be grown into as well; otherwise the wrong picture and why.
std::string checkAnalogyChoices(const Json& item);

// A letter grid (a word_letter_matrix item without "join"): the rows are read from the stem and
// every rule of two steps (move every letter k1, then k2 places, each step turning the group
// around or none) that fits both full rows is tried on the last; "" when all fitting rules give
// the same group and exactly the keyed choice shows it, otherwise what is wrong.
std::string checkLetterGrid(const Json& item);

// The grid's finish held against its choices: "" when exactly the keyed choice's text
// `finishes` the grid, otherwise how many choices do or which one the grid gives.
std::string checkGridFinish(const Json& item,
                            const std::function<bool(const std::string& text)>& finishes);

} // namespace qv::packgen
