/*
 * Parses JSON text from outside after a byte scan that refuses bracket nesting deeper than
 * kMaxJsonDepth, and trims Unicode white space from UTF-8 text. It also holds the field readers
 * records use. Each reader builds on present, where absent and null both mean missing, and reports
 * a wrong type through wrongType with the key and record names. The whole-number readers share one
 * conversion that truncates toward zero and then either clamps to the target type or throws.
 */
#include "content_model/json_fields.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace qv {

namespace {

// Where the nesting of arrays and objects outside strings first goes past the limit, or npos.
// For text that parses, this is exactly the parsed value's nesting; text that does not parse
// fails in the parser anyway.
std::size_t firstTooDeep(std::string_view text, std::size_t limit) {
    // Counts only opening brackets outside strings. The result is the offset just past the
    // offending bracket: with limit 2, the text "[[[" returns 3.
    std::size_t depth = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        char c = *p++;
        switch (c) {
        case '"':
            // Skip the string, escapes and all.
            while (p < end) {
                char s = *p++;
                if (s == '\\') {
                    if (p < end)
                        ++p;
                } else if (s == '"') {
                    break;
                }
            }
            break;
        case '[':
        case '{':
            if (++depth > limit)
                return std::size_t(p - text.data());
            break;
        case ']':
        case '}':
            // A stray closer cannot drive the count below zero; such text fails in the parser
            // anyway.
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return std::string_view::npos;
}

// Decodes one UTF-8 sequence strictly (no overlong forms, surrogates or NUL); 0 on failure.
std::size_t decodeOne(std::string_view s, std::size_t i, char32_t& out) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    // The lead byte gives the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is
    // 4. A continuation byte or 0xF8 and above gives 0, which is a failure.
    std::size_t length = c < 0x80           ? 1
                         : (c >> 5) == 0x6  ? 2
                         : (c >> 4) == 0xE  ? 3
                         : (c >> 3) == 0x1E ? 4
                                            : 0;
    if (length == 0 || i + length > s.size())
        return 0;
    // Keeps the lead byte's payload bits: the mask is 0x1F for length 2, 0x0F for 3 and 0x07 for
    // 4. For C3 A9 the lead gives 3, and (3 << 6) | 0x29 is 0xE9.
    char32_t cp = length == 1 ? c : c & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((b(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // smallest[length] is the least code point that length may carry, so anything below it is an
    // overlong form: C1 81 decodes to 0x41 and is refused. cp == 0 refuses NUL, so trimmed returns
    // text containing a NUL byte unchanged.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp == 0 || cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    out = cp;
    return length;
}

// White space as GLib counts it: the ASCII controls and Unicode's separators.
bool isSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

} // namespace

Json parseJson(std::string_view text, bool allowExceptions) {
    // The scan runs before Json::parse, so no value is built for over-deep text. That failure is
    // reported like a malformed-text error: a discarded value, or a parse_error with id 101 at the
    // byte offset.
    if (std::size_t at = firstTooDeep(text, kMaxJsonDepth); at != std::string_view::npos) {
        if (!allowExceptions)
            return Json(Json::value_t::discarded);
        throw Json::parse_error::create(
            101, at, "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels", nullptr);
    }
    // The null callback means no values are filtered. With allowExceptions false, Json::parse
    // itself returns a discarded value on malformed text.
    return Json::parse(text, nullptr, allowExceptions);
}

std::string trimmed(std::string_view text) {
    // Code points of the text with where each begins; invalid text stays as it is.
    std::size_t begin = text.size(), end = 0;
    // begin ends as the first non-space offset and end as the byte just past the last one. For "
    // ab " they are 1 and 3, giving "ab". Empty or all-space text leaves begin at size and end at
    // 0, giving an empty string.
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        std::size_t n = decodeOne(text, i, c);
        // One invalid sequence anywhere returns the whole input untrimmed, even when its ends are
        // valid white space.
        if (n == 0)
            return std::string(text);
        if (!isSpace(c)) {
            begin = std::min(begin, i);
            end = i + n;
        }
        i += n;
    }
    return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
}

namespace json {

namespace {

std::string capitalised(const char* record) {
    std::string s = record;
    // Only the first byte is upper-cased, so "an item" becomes "An item". The unsigned char cast
    // keeps std::toupper defined for bytes above 0x7F.
    if (!s.empty())
        s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

template <typename Int>
Int saturated(const Json& v, const char* key, const char* record, OutOfRange range) {
    using Limits = std::numeric_limits<Int>;
    auto outOfRange = [&](Int end) {
        if (range == OutOfRange::fail)
            throw std::invalid_argument(std::string("Key \"") + key + "\" of " + record +
                                        " is out of range");
        return end;
    };
    // nlohmann stores a number as unsigned, signed or floating, and each branch clamps or throws
    // for its own kind. Anything else, booleans included, reaches wrongType, which never returns.
    if (v.is_number_unsigned()) {
        auto n = v.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(Limits::max()))
            return outOfRange(Limits::max());
        return static_cast<Int>(n);
    }
    if (v.is_number_integer()) {
        // For Int = int64 these tests can never fire; for int they catch values such as
        // 3000000000.
        auto n = v.get<std::int64_t>();
        if (n < static_cast<std::int64_t>(Limits::min()))
            return outOfRange(Limits::min());
        if (n > static_cast<std::int64_t>(Limits::max()))
            return outOfRange(Limits::max());
        return static_cast<Int>(n);
    }
    if (v.is_number_float()) {
        // Truncates toward zero, so -2.7 gives -2. NaN becomes 0 when saturating, and infinities
        // fall to the min or max tests below.
        double d = std::trunc(v.get<double>());
        if (std::isnan(d))
            return outOfRange(0);
        // 2^digits is one past max(), and exact as a double where max() itself is not.
        if (d < static_cast<double>(Limits::min()))
            return outOfRange(Limits::min());
        // For int, digits is 31: 2147483647.9 truncates to 2147483647, below 2^31, and is
        // accepted. For int64, 2^63 fails here, whereas a comparison with max() rounded to a
        // double would have let it through.
        if (d >= std::ldexp(1.0, Limits::digits))
            return outOfRange(Limits::max());
        return static_cast<Int>(d);
    }
    wrongType(record, key, "a number", v);
}

} // namespace

void wrongType(const char* record, const std::string& key, const char* expected, const Json& v) {
    throw std::invalid_argument(std::string("Key \"") + key + "\" of " + record + " must be " +
                                expected + ", not " + v.type_name());
}

void expectObject(const Json& j, const char* record) {
    if (!j.is_object())
        throw std::invalid_argument(capitalised(record) + " must be an object, not " +
                                    j.type_name());
}

// A null value counts as absent, so every optional reader gives its default for null and required
// reports null as missing.
const Json* present(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return nullptr;
    return &*it;
}

const Json& required(const Json& j, const char* key, const char* record) {
    const Json* v = present(j, key);
    if (!v)
        throw std::invalid_argument(std::string("Missing required key \"") + key + "\" in " +
                                    record);
    return *v;
}

// Only JSON strings pass; a number such as 5 is not converted to "5".
std::string text(const Json& v, const char* key, const char* record) {
    if (!v.is_string())
        wrongType(record, key, "text", v);
    return v.get<std::string>();
}

std::string requiredText(const Json& j, const char* key, const char* record) {
    return text(required(j, key, record), key, record);
}

std::optional<std::string> optionalText(const Json& j, const char* key, const char* record) {
    const Json* v = present(j, key);
    if (!v)
        return std::nullopt;
    return text(*v, key, record);
}

std::string optionalText(const Json& j, const char* key, const char* record, std::string fallback) {
    const Json* v = present(j, key);
    return v ? text(*v, key, record) : std::move(fallback);
}

double number(const Json& v, const char* key, const char* record) {
    // nlohmann converts true and false to numbers; a number must be one in the file.
    if (!v.is_number())
        wrongType(record, key, "a number", v);
    return v.get<double>();
}

std::optional<double> optionalNumber(const Json& j, const char* key, const char* record) {
    const Json* v = present(j, key);
    if (!v)
        return std::nullopt;
    return number(*v, key, record);
}

std::int64_t whole(const Json& v, const char* key, const char* record, OutOfRange range) {
    return saturated<std::int64_t>(v, key, record, range);
}

int wholeInt(const Json& v, const char* key, const char* record, OutOfRange range) {
    return saturated<int>(v, key, record, range);
}

std::int64_t optionalWhole(const Json& j, const char* key, std::int64_t fallback,
                           const char* record, OutOfRange range) {
    const Json* v = present(j, key);
    return v ? whole(*v, key, record, range) : fallback;
}

int optionalWholeInt(const Json& j, const char* key, int fallback, const char* record,
                     OutOfRange range) {
    const Json* v = present(j, key);
    return v ? wholeInt(*v, key, record, range) : fallback;
}

// An absent or null key throws the missing-key error; only a present non-boolean throws the
// wrong-type error.
bool requiredBool(const Json& j, const char* key, const char* record) {
    const Json& v = required(j, key, record);
    if (!v.is_boolean())
        wrongType(record, key, "true or false", v);
    return v.get<bool>();
}

bool optionalBool(const Json& j, const char* key, bool fallback, const char* record) {
    const Json* v = present(j, key);
    if (!v)
        return fallback;
    if (!v->is_boolean())
        wrongType(record, key, "true or false", *v);
    return v->get<bool>();
}

// Unlike the other readers this skips present and type errors: only the JSON value true gives
// true.
bool flag(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_boolean() && it->get<bool>();
}

// The returned pointer points into j and is valid only while j lives unchanged.
const Json* optionalArray(const Json& j, const char* key, const char* record) {
    const Json* v = present(j, key);
    if (v && !v->is_array())
        wrongType(record, key, "a list", *v);
    return v;
}

const Json* optionalObject(const Json& j, const char* key, const char* record) {
    const Json* v = present(j, key);
    if (v && !v->is_object())
        wrongType(record, key, "an object", *v);
    return v;
}

const Json& requiredArray(const Json& j, const char* key, const char* record) {
    const Json& v = required(j, key, record);
    if (!v.is_array())
        wrongType(record, key, "a list", v);
    return v;
}

const Json& requiredObject(const Json& j, const char* key, const char* record) {
    const Json& v = required(j, key, record);
    if (!v.is_object())
        wrongType(record, key, "an object", v);
    return v;
}

// The error for a bad element names the list key, not the element's position.
std::vector<std::string> textList(const Json& j, const char* key, const char* record) {
    std::vector<std::string> out;
    if (const Json* list = optionalArray(j, key, record)) {
        out.reserve(list->size());
        for (const auto& e : *list)
            out.push_back(text(e, key, record));
    }
    return out;
}

} // namespace json
} // namespace qv
