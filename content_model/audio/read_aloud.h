#pragma once
// What a voice says for item text, and which parts of an item are read aloud. The spoken text
// is also the key of a pack's recorded clips, so these rules must not drift.

#include "content_model/item.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The sentence a voice says for a text written for the eye: signs spelled out, blanks and
// placeholders named, capitalised words said as words, white space collapsed.
std::string speakable(std::string_view text);

// Splits a closing "That is answer X." sentence off an explanation: two texts on a match (the
// rest, then the sentence), otherwise the text itself, untouched.
std::vector<std::string> splitAnswerSuffix(const std::string& text);

// The parts of an item read aloud on arrival; at most "stem", holding the stem's own text.
std::map<std::string, std::string> readAloudFor(const Item& item);

} // namespace qv
