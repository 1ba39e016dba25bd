/*
 * Builds the safe copy's JSON text: assemble keeps the entries that covers accepts, in key order,
 * and escapes each key from scratch, while each value is escaped either from scratch (of) or
 * through a per-key cache (update). The cache keeps the value it last escaped and its escaped
 * text; because stored values are never changed, holding the same pointer means the text is still
 * right.
 */
#include "src/data/safe_copy_text.h"

#include "src/data/common_prefix.h"

#include <algorithm>

namespace qv {

namespace {

// How a byte appears inside a JSON string; null when it stands for itself.
const char* escapeOf(unsigned char c) {
    static const char* const controls[0x20] = {
        "\\u0000", "\\u0001", "\\u0002", "\\u0003", "\\u0004", "\\u0005", "\\u0006", "\\u0007",
        "\\b",     "\\t",     "\\n",     "\\u000b", "\\f",     "\\r",     "\\u000e", "\\u000f",
        "\\u0010", "\\u0011", "\\u0012", "\\u0013", "\\u0014", "\\u0015", "\\u0016", "\\u0017",
        "\\u0018", "\\u0019", "\\u001a", "\\u001b", "\\u001c", "\\u001d", "\\u001e", "\\u001f"};
    if (c < 0x20)
        return controls[c];
    if (c == '"')
        return "\\\"";
    if (c == '\\')
        return "\\\\";
    return nullptr;
}

// Appends text[from...] escaped, without quotes.
void appendEscaped(std::string& out, const std::string& text, std::size_t from = 0) {
    // Unescaped bytes are copied in runs: for a"b the run "a" is appended, then the escape, and
    // run moves past the quote so the last append copies "b".
    std::size_t run = from; // start of the bytes not yet copied
    for (std::size_t i = from; i < text.size(); ++i) {
        const char* escape = escapeOf(static_cast<unsigned char>(text[i]));
        if (!escape)
            continue;
        out.append(text, run, i - run);
        out += escape;
        run = i + 1;
    }
    out.append(text, run, std::string::npos);
}

// Uses the same escape table as appendEscaped, so it counts exactly what that would write;
// _escaped relies on this to cut an old escaped text back.
std::size_t escapedLength(const std::string& text, std::size_t from) {
    std::size_t n = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char* escape = escapeOf(static_cast<unsigned char>(text[i]));
        n += escape ? std::char_traits<char>::length(escape) : 1;
    }
    return n;
}

template <class EscapedValue>
std::string assemble(const Preferences::Entries& entries, EscapedValue&& escapedValue) {
    // Only a reservation: two braces, then per key its bytes, its value, an eighth more for
    // escapes and eight for quotes, colon and comma. A 6-byte key with an 80-byte value reserves
    // 104.
    std::size_t size = 2;
    for (const auto& [key, value] : entries)
        if (SafeCopyText::covers(key))
            size += key.size() + value->size() + value->size() / 8 + 8;
    std::string out;
    out.reserve(size);
    out += '{';
    bool first = true;
    for (const auto& [key, value] : entries) {
        if (!SafeCopyText::covers(key))
            continue;
        if (!first)
            out += ',';
        first = false;
        out += '"';
        appendEscaped(out, key);
        out += "\":\"";
        escapedValue(out, key, value);
        out += '"';
    }
    out += '}';
    return out;
}

} // namespace

bool SafeCopyText::covers(const std::string& key) {
    // rfind from position 0 tests only the start: "qv.rate" is covered, "qvrate" and "x.qv.rate"
    // are not.
    return key.rfind("qv.", 0) == 0;
}

std::string SafeCopyText::of(const Preferences::Entries& entries) {
    return assemble(entries, [](std::string& out, const std::string&,
                                const Preferences::Value& value) { appendEscaped(out, *value); });
}

std::string SafeCopyText::update(const Preferences::Entries& entries) {
    std::erase_if(_escapedValues, [&](const auto& slot) { return !entries.count(slot.first); });
    return assemble(entries,
                    [this](std::string& out, const std::string& key,
                           const Preferences::Value& value) { out += _escaped(key, value); });
}

const std::string& SafeCopyText::_escaped(const std::string& key, const Preferences::Value& value) {
    Escaped& slot = _escapedValues[key];
    if (slot.source == value)
        return slot.text;
    std::size_t same = 0;
    if (slot.source) {
        // Escaping works byte by byte, so the escaped text of the common start is the old
        // escaped text without the escaped rest of the old value.
        same = commonPrefix(*slot.source, *value);
        // E.g. old x"y escaped as x\"y, new x"z: they share 2 bytes, the old rest y escapes to 1
        // char, so the text is cut to x\" and z is appended from index 2.
        slot.text.resize(slot.text.size() - escapedLength(*slot.source, same));
    } else {
        slot.text.clear();
    }
    appendEscaped(slot.text, *value, same);
    slot.source = value;
    return slot.text;
}

} // namespace qv
