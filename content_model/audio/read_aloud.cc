/*
 * Turns text written for the eye into the sentence a voice speaks, and decides which part of an
 * item is read aloud. The byte helpers decode UTF-8 into Glyph records holding an offset, a length
 * and a code point. The white-space tests, trimming, collapsing and the question rewrite all work
 * on those records, so non-ASCII spaces count as space and a malformed byte passes through as one
 * unknown character. speakable runs its rewrites as a fixed chain, each step reading the string
 * the step before produced. splitAnswerSuffix trims first and then tests for a fixed closing
 * sentence.
 */
#include "content_model/audio/read_aloud.h"

#include <array>
#include <cstdint>

namespace qv {

namespace {

// One code point of UTF-8 text. A byte that does not start a well-formed sequence stands for
// itself and is neither white space nor a line break.
struct Glyph {
    // Byte offset where the sequence starts in the decoded string; substr(pos, len) gives back its
    // exact bytes.
    std::size_t pos;
    // Bytes taken: 1 to 4 for a well-formed sequence and 1 for anything else, so a scan that adds
    // len always moves forward.
    std::size_t len;
    // The decoded code point, or kInvalid when the bytes at pos do not form a well-formed
    // sequence.
    char32_t cp;
};

// Above the last code point, 0x10FFFF, so it never equals a decoded character and neither the
// space test nor the line-break test matches it.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// Reads the sequence that starts at byte i; i must be below s.size(). A malformed or truncated
// sequence yields a one-byte Glyph, so the next call starts at the very next byte and the scan
// resynchronises there.
Glyph _decode(std::string_view s, std::size_t i) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80)
        return {i, 1, b};
    // Lead bytes F0 to F4 open four bytes, E0 to EF three and C2 to DF two. C0, C1, F5 to FF and
    // the continuation bytes 80 to BF cannot start a sequence, so they get len 0.
    std::size_t len = b >= 0xF0 && b <= 0xF4 ? 4
                      : b >= 0xE0            ? (b <= 0xEF ? 3 : 0)
                      : b >= 0xC2            ? 2
                                             : 0;
    if (len == 0 || i + len > s.size())
        return {i, 1, kInvalid};
    // 0x7F >> len keeps only the lead byte's payload bits: 0x1F for two bytes, 0x0F for three,
    // 0x07 for four. For C3 A9 this gives 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t cp = b & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80)
            return {i, 1, kInvalid};
        cp = (cp << 6) | (c & 0x3F);
    }
    // Rejects overlong forms, values past 0x10FFFF and the surrogate range. E0 80 80 decodes to 0,
    // below the 0x800 a three-byte form needs, so it is rejected. kMin is indexed by len, which is
    // at least 2 here, so its first two slots are never read.
    constexpr std::array<char32_t, 5> kMin{0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return {i, 1, kInvalid};
    return {i, len, cp};
}

// Every byte belongs to exactly one glyph, because each step advances by that glyph's len.
std::vector<Glyph> _glyphs(std::string_view s) {
    std::vector<Glyph> out;
    for (std::size_t i = 0; i < s.size();) {
        out.push_back(_decode(s, i));
        i += out.back().len;
    }
    return out;
}

// Used on its own by splitAnswerSuffix to require a one-line answer, and through _isSpace as part
// of white space.
bool _isLineBreak(char32_t c) {
    return c == 0x0A || c == 0x0D || c == 0x2028 || c == 0x2029;
}

// The white space of regular expressions' \s and of trimming: the line breaks, tab, vertical
// tab, form feed, the byte order mark and every space separator.
bool _isSpace(char32_t c) {
    switch (c) {
    case 0x09:
    case 0x0B:
    case 0x0C:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        // Anything not listed, kInvalid included, counts as white space only if it is a line break
        // or falls in the run 0x2000 to 0x200A, which is tested as a range instead of case by
        // case.
        return _isLineBreak(c) || (c >= 0x2000 && c <= 0x200A);
    }
}

// Replaces every non-overlapping occurrence from left to right. The search resumes after the
// replaced match, so text inserted from `to` is never searched again.
std::string _replaceAll(std::string_view s, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t start = 0;
    for (auto at = s.find(from); at != std::string_view::npos; at = s.find(from, start)) {
        out.append(s.substr(start, at - start)).append(to);
        start = at + from.size();
    }
    out.append(s.substr(start));
    return out;
}

// Runs of two or more underscores.
std::string _nameBlanks(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t j = i;
        while (j < s.size() && s[j] == '_')
            ++j;
        // A run of two or more underscores becomes one spoken word, while a lone underscore is
        // copied. The spaces around " blank " are merged later: "2 + ___ = 5" ends up spoken as "2
        // + blank equals 5".
        if (j - i >= 2) {
            out += " blank ";
            i = j;
        } else {
            out += s[i++];
        }
    }
    return out;
}

// A comma followed only by white space and a final question mark.
std::string _askWhatComesNext(std::string s) {
    // Works on glyphs so that any white space, not only ASCII spaces, may sit between the comma
    // and the question mark.
    auto g = _glyphs(s);
    // The question mark must be the very last byte; white space after it means no rewrite.
    if (g.empty() || g.back().cp != '?')
        return s;
    std::size_t k = g.size() - 1;
    while (k > 0 && _isSpace(g[k - 1].cp))
        --k;
    if (k == 0 || g[k - 1].cp != ',')
        return s;
    // Cuts just before the comma and appends the fixed ending, which brings its own comma: "2, 4,
    // 6, ?" becomes "2, 4, 6, and what comes next?".
    return s.substr(0, g[k - 1].pos) + ", and what comes next?";
}

// ASCII letters, digits and underscore only; every byte of 0x80 or above is a non-word byte.
bool _isWordByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Words of two or more capitals A-Z between word boundaries. Every byte of a multi-byte
// sequence is a non-word byte, just as its character is a non-word character.
std::string _lowerShouting(std::string s) {
    for (std::size_t i = 0; i < s.size();) {
        // Skips any byte outside A to Z, and any capital that directly follows a word byte, so
        // only runs starting at a word boundary are tested. Bytes of 0x80 and above fail the A to
        // Z test whether char is signed or unsigned.
        if (s[i] < 'A' || s[i] > 'Z' || (i > 0 && _isWordByte(s[i - 1]))) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < s.size() && s[j] >= 'A' && s[j] <= 'Z')
            ++j;
        // The run must have at least two capitals and must end the word. "OPPOSITE " becomes
        // "opposite ", while "I", "ABc" and "CAT5" stay as written.
        if (j - i >= 2 && (j == s.size() || !_isWordByte(s[j])))
            for (std::size_t k = i; k < j; ++k)
                s[k] = static_cast<char>(s[k] - 'A' + 'a');
        i = j;
    }
    return s;
}

// Replaces each run of white-space glyphs with one ASCII space and drops white space at both ends.
// pending is set only once something has been written, and it is spent only before a following
// non-space glyph. Malformed bytes are copied unchanged.
std::string _collapseSpace(std::string_view s) {
    std::string out;
    bool pending = false;
    for (const Glyph& g : _glyphs(s)) {
        if (_isSpace(g.cp)) {
            pending = !out.empty();
            continue;
        }
        if (pending)
            out += ' ';
        pending = false;
        out.append(s.substr(g.pos, g.len));
    }
    return out;
}

// Returns a view into s, so the caller's string must outlive it. Empty or all-white-space input
// gives an empty view.
std::string_view _trim(std::string_view s) {
    auto g = _glyphs(s);
    std::size_t a = 0, b = g.size();
    while (a < b && _isSpace(g[a].cp))
        ++a;
    while (b > a && _isSpace(g[b - 1].cp))
        --b;
    if (a == b)
        return {};
    // Spans from the first kept glyph's offset to the last byte of the last kept glyph.
    return s.substr(g[a].pos, g[b - 1].pos + g[b - 1].len - g[a].pos);
}

} // namespace

// Each step reads the previous result, so the order decides what is spoken. The sign words are
// padded with spaces that the final collapse removes, so "3 × 4 = 12" passes through as "3  times
// 4 equals 12" and leaves as "3 times 4 equals 12".
std::string speakable(std::string_view text) {
    std::string s = _replaceAll(text, "\u00D7", " times ");
    s = _replaceAll(s, "\u00F7", " divided by ");
    // Only the sign U+2212 is spoken; an ASCII hyphen stays, so "see-through" is untouched.
    s = _replaceAll(s, "\u2212", " minus ");
    s = _replaceAll(s, "\u2192", " becomes ");
    s = _nameBlanks(s);
    s = _replaceAll(s, "\u25CF", " the circle ");
    // Needs a space on each side, so "x=3" is left alone. It runs after _nameBlanks, whose " blank
    // " can supply one of those spaces, as in "___= 5".
    s = _replaceAll(s, " = ", " equals ");
    s = _askWhatComesNext(std::move(s));
    // Runs after the question rewrite, so capitals that rewrite keeps are still lowered.
    s = _lowerShouting(std::move(s));
    return _collapseSpace(s);
}

// The closing sentence is 17 bytes: "That is answer " (15 bytes), one letter A to E and a full
// stop. The trimmed text must be longer than that, white space must separate the rest from the
// sentence, and the rest must lie on one line. On a match both pieces are copied from the trimmed
// text; otherwise the untrimmed input comes back alone.
std::vector<std::string> splitAnswerSuffix(const std::string& text) {
    constexpr std::string_view kLead = "That is answer ";
    std::string_view t = _trim(text);
    const std::size_t suffixSize = kLead.size() + 2;
    if (t.size() > suffixSize) {
        std::string_view suffix = t.substr(t.size() - suffixSize);
        char letter = suffix[kLead.size()];
        if (suffix.substr(0, kLead.size()) == kLead && letter >= 'A' && letter <= 'E' &&
            suffix.back() == '.') {
            auto g = _glyphs(t.substr(0, t.size() - suffixSize));
            std::size_t end = g.size();
            while (end > 0 && _isSpace(g[end - 1].cp))
                --end;
            // end < g.size() means at least one white-space glyph sits before the sentence; end >
            // 0 means something else precedes it. "Add them.That is answer C." fails the first
            // test.
            bool separated = end < g.size() && end > 0;
            bool oneLine = true;
            // Only the kept rest is checked; line breaks in the gap before the sentence are
            // allowed because they count as white space.
            for (std::size_t k = 0; k < end; ++k)
                oneLine = oneLine && !_isLineBreak(g[k].cp);
            if (separated && oneLine)
                return {std::string(t.substr(0, g[end - 1].pos + g[end - 1].len)),
                        std::string(suffix)};
        }
    }
    return {text};
}

// No stem text gives nothing. Otherwise the stem is read when extra "layout" is an object whose
// "type" is "listen", as arithmetic reasoning sets for packs without reading, or when the level is
// one of kYoungest.
std::map<std::string, std::string> readAloudFor(const Item& item) {
    if (!item.stem.text)
        return {};
    auto layout = item.extra.find("layout");
    // value("type", Json()) yields null when the key is absent, so a layout object without a type
    // does not match.
    bool listen = layout != item.extra.end() && layout->is_object() &&
                  layout->value("type", Json()) == "listen";
    // Each entry is compared with item.level by exact string equality.
    static const std::array<const char*, 5> kYoungest{"5/6", "7", "8", "A", "B"};
    bool young = false;
    for (const char* level : kYoungest)
        young = young || item.level == level;
    if (listen || young)
        return {{"stem", *item.stem.text}};
    return {};
}

} // namespace qv
