#pragma once
// Which word of a text is being read: the words as runs of non-space characters, the word a
// voice's progress has reached, and the text cut into pieces around the lit word. No GTK here.
//
// Offsets and lengths count characters (Unicode code points), never bytes.

#include <string>
#include <vector>

namespace qv {

struct ReadAlongWord {
    int start = 0;    // character offset of the word's first character
    std::string word; // the word itself
    bool operator==(const ReadAlongWord&) const = default;
};

// Every maximal run of characters that are not white space (tab, line breaks, space, no-break
// space, the Unicode space separators, U+FEFF), in order.
std::vector<ReadAlongWord> readAlongWords(const std::string& text);

// The index of the word being read when the voice is `progress` (0 … 1) through the text: the
// last word whose start is at most progress × the text's character count; -1 when there is
// none (no words, or a progress that is not a number).
int readAlongCurrent(const std::string& text, double progress);

// The text cut for drawing: for each word, the characters before it (since the previous word)
// and then the word, the word numbered `lit` marked; then whatever follows the last word.
// Joined, the pieces give the text back. Empty pieces are left out.
struct ReadAlongPiece {
    std::string text;
    bool lit = false;
    bool operator==(const ReadAlongPiece&) const = default;
};
std::vector<ReadAlongPiece> readAlongPieces(const std::string& text, int lit);

} // namespace qv
