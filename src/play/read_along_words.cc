/*
 * Splits a UTF-8 text into words, meaning runs of code points that are not white space. The
 * private spans scan records each word's character offset and its byte range, and all three public
 * functions build on it. readAlongWords copies the words out, readAlongCurrent picks the last word
 * whose start a progress fraction has reached, and readAlongPieces cuts the text at word byte
 * boundaries. Each call rescans the text; nothing is kept between calls.
 */
#include "src/play/read_along_words.h"

#include <glib.h>

#include <cmath>

namespace qv {

namespace {

// White space as regular expressions see it (\s): the ASCII controls, space, no-break space,
// the Unicode space separators, line and paragraph separators and the byte-order mark.
bool isSpace(gunichar c) {
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

// A word with its byte range, for cutting the text.
struct Span {
    int start = 0;                // characters
    std::size_t from = 0, to = 0; // bytes
};

std::vector<Span> spans(const std::string& text) {
    std::vector<Span> out;
    const char* begin = text.c_str();
    const char* end = begin + text.size();
    int index = 0;
    bool inWord = false;
    // p moves by whole UTF-8 characters while index moves by one, so index counts code points and
    // p - begin counts bytes.
    for (const char* p = begin; p < end; p = g_utf8_next_char(p), ++index) {
        gunichar c = g_utf8_get_char_validated(p, end - p);
        // An invalid or cut-off byte sequence (-1 or -2 from validation) counts as a non-space
        // character, so it joins or starts a word rather than splitting one.
        const bool space = c != gunichar(-1) && c != gunichar(-2) && isSpace(c);
        if (!space && !inWord) {
            out.push_back({index, std::size_t(p - begin), 0});
            inWord = true;
        } else if (space && inWord) {
            out.back().to = std::size_t(p - begin);
            inWord = false;
        }
    }
    // A word that runs to the end has no space after it to close it, so it ends at the text's byte
    // size.
    if (inWord)
        out.back().to = text.size();
    return out;
}

} // namespace

std::vector<ReadAlongWord> readAlongWords(const std::string& text) {
    std::vector<ReadAlongWord> out;
    for (const Span& s : spans(text))
        out.push_back({s.start, text.substr(s.from, s.to - s.from)});
    return out;
}

int readAlongCurrent(const std::string& text, double progress) {
    if (std::isnan(progress))
        return -1;
    // Example: "ab cd" has 5 characters, so progress 0.5 gives reached 2.5. Word 0 starts at 0,
    // and word 1 starts at 3 > 2.5, so the result is 0. A text that starts with a space gives -1
    // at progress 0.
    const double reached = progress * double(g_utf8_strlen(text.c_str(), gssize(text.size())));
    int current = -1;
    int i = 0;
    for (const Span& s : spans(text)) {
        // Spans come in rising start order, so the first one past reached ends the search.
        if (s.start > reached)
            break;
        current = i++;
    }
    return current;
}

std::vector<ReadAlongPiece> readAlongPieces(const std::string& text, int lit) {
    std::vector<ReadAlongPiece> out;
    auto add = [&](std::size_t from, std::size_t to, bool isLit) {
        if (to > from)
            out.push_back({text.substr(from, to - from), isLit});
    };
    std::size_t at = 0;
    int i = 0;
    for (const Span& s : spans(text)) {
        // First the gap since the previous word, never lit, then the word itself. A lit of -1 or
        // past the last word marks nothing.
        add(at, s.from, false);
        add(s.from, s.to, i == lit);
        at = s.to;
        ++i;
    }
    // Trailing white space after the last word, or the whole text when it has no words.
    add(at, text.size(), false);
    return out;
}

} // namespace qv
