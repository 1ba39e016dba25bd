#pragma once
// Reading JSON that comes from files, servers and the store: a parse that refuses absurd
// nesting, and the field readers every record uses. Absent and null optional keys take their
// defaults, a value of the wrong JSON type fails with a sentence naming the key and the record,
// and enumeration values are looked up by their exact name.
//
// A record is named with its article ("an item", "a child profile"), so error texts read
// "Key "level" of an item must be text, not number" and "Missing required key "id" in an item".

#include "content_model/json.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

// Copying, comparing and writing a JSON value recurse once per level of nesting, so a value
// nested tens of thousands of levels deep overflows the stack. No file of ours comes near this.
inline constexpr std::size_t kMaxJsonDepth = 512;

// Json::parse for text from outside: nesting deeper than kMaxJsonDepth is refused before any
// value is built, as a Json::parse_error like any other malformed text. With allowExceptions
// false every failure gives a discarded value instead.
Json parseJson(std::string_view text, bool allowExceptions = true);

// Trims white space (Unicode's, not only ASCII's) at both ends of UTF-8 text; text that is not
// valid UTF-8 comes back unchanged.
std::string trimmed(std::string_view text);

namespace json {

// How a number beyond the target type is read.
enum class OutOfRange {
    saturate, // to the nearest end of the type
    fail,
};

[[noreturn]] void wrongType(const char* record, const std::string& key, const char* expected,
                            const Json& v);
// Throws unless the value is an object: "An item must be an object, not array".
void expectObject(const Json& j, const char* record);

// The value of a key, or nullptr when the key is absent or null.
const Json* present(const Json& j, const char* key);
// The value of a key; absent or null throws.
const Json& required(const Json& j, const char* key, const char* record);

std::string text(const Json& v, const char* key, const char* record);
std::string requiredText(const Json& j, const char* key, const char* record);
std::optional<std::string> optionalText(const Json& j, const char* key, const char* record);
std::string optionalText(const Json& j, const char* key, const char* record, std::string fallback);

// Any JSON number (not true or false), as a real number.
double number(const Json& v, const char* key, const char* record);
std::optional<double> optionalNumber(const Json& j, const char* key, const char* record);

// Any JSON number, truncated toward zero.
std::int64_t whole(const Json& v, const char* key, const char* record,
                   OutOfRange range = OutOfRange::saturate);
int wholeInt(const Json& v, const char* key, const char* record,
             OutOfRange range = OutOfRange::saturate);
std::int64_t optionalWhole(const Json& j, const char* key, std::int64_t fallback,
                           const char* record, OutOfRange range = OutOfRange::saturate);
int optionalWholeInt(const Json& j, const char* key, int fallback, const char* record,
                     OutOfRange range = OutOfRange::saturate);

// true or false; anything else throws.
bool requiredBool(const Json& j, const char* key, const char* record);
bool optionalBool(const Json& j, const char* key, bool fallback, const char* record);
// True only when the key holds the JSON value true; never fails.
bool flag(const Json& j, const char* key);

// The array or object under a key, or nullptr when absent or null; another type throws.
const Json* optionalArray(const Json& j, const char* key, const char* record);
const Json* optionalObject(const Json& j, const char* key, const char* record);
const Json& requiredArray(const Json& j, const char* key, const char* record);
const Json& requiredObject(const Json& j, const char* key, const char* record);
// A list of texts; absent or null gives an empty list, an element that is not text throws.
std::vector<std::string> textList(const Json& j, const char* key, const char* record);

// The first value whose name equals the JSON text exactly; anything that is not text never
// matches.
template <typename E, typename Names>
std::optional<E> enumByName(const Names& names, const Json& v) {
    if (!v.is_string())
        return std::nullopt;
    const auto& name = v.template get_ref<const std::string&>();
    for (const auto& [value, n] : names)
        if (name == std::string_view(n))
            return E(value);
    return std::nullopt;
}

// The value under a key by enumByName; absent, null, unknown names and other types give the
// fallback.
template <typename E, typename Names>
E enumByName(const Names& names, const Json& j, const char* key, E fallback) {
    const Json* v = present(j, key);
    return v ? enumByName<E>(names, *v).value_or(fallback) : fallback;
}

} // namespace json
} // namespace qv
