// The shared JSON readers: the depth-limited parse, trimming, and the field readers' defaults,
// failures and error texts.

#include "content_model/item.h"
#include "content_model/json_fields.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace qv {
namespace {

// Example: nested(2, "1") is "[[1]]", which is two levels deep.
std::string nested(std::size_t depth, const std::string& inside = "") {
    return std::string(depth, '[') + inside + std::string(depth, ']');
}

// The error text names 512 levels, so the cases sit at exactly kMaxJsonDepth and one past it.
// Objects count toward depth like arrays. Brackets inside a string, including one that follows an
// escaped quote, do not count. Two siblings each kMaxJsonDepth - 1 deep inside one array reach
// exactly the limit, and 60000 levels must be refused rather than built.
TEST(ParseJson, RefusesNestingBeyondTheLimitBeforeBuildingAnything) {
    struct Case {
        const char* what;
        std::string text;
        bool parses;
    };
    const Case cases[] = {
        {"at the limit", nested(kMaxJsonDepth), true},
        {"one past the limit", nested(kMaxJsonDepth + 1), false},
        {"objects count too",
         [] {
             std::string s;
             for (std::size_t i = 0; i <= kMaxJsonDepth; ++i)
                 s += "{\"a\":";
             return s + "1" + std::string(kMaxJsonDepth + 1, '}');
         }(),
         false},
        {"brackets inside a string", "[\"" + std::string(2 * kMaxJsonDepth, '[') + "\"]", true},
        {"an escaped quote does not end the string",
         "[\"\\\"" + std::string(2 * kMaxJsonDepth, '{') + "\"]", true},
        {"siblings are no deeper",
         "[" + nested(kMaxJsonDepth - 1) + "," + nested(kMaxJsonDepth - 1) + "]", true},
        {"sixty thousand levels", nested(60000, "1"), false},
    };
    for (const Case& c : cases) {
        // Passing false returns a discarded value instead of throwing, both for nesting that is
        // too deep and for plain syntax errors.
        if (c.parses) {
            EXPECT_NO_THROW(parseJson(c.text)) << c.what;
            EXPECT_FALSE(parseJson(c.text, false).is_discarded()) << c.what;
            continue;
        }
        try {
            parseJson(c.text);
            ADD_FAILURE() << c.what << " parsed";
        } catch (const Json::parse_error& e) {
            EXPECT_NE(std::string(e.what()).find("nesting deeper than 512 levels"),
                      std::string::npos)
                << e.what();
        }
        EXPECT_TRUE(parseJson(c.text, false).is_discarded()) << c.what;
    }
    // A truncated object is an ordinary syntax error, and valid text must parse to the same value
    // Json::parse gives.
    EXPECT_THROW(parseJson("{\"a\": "), Json::parse_error);
    EXPECT_TRUE(parseJson("{\"a\": ", false).is_discarded());
    EXPECT_EQ(parseJson(R"({"b": [1, {"c": null}]})"), Json::parse(R"({"b": [1, {"c": null}]})"));
}

// Inserting at size() - 1 puts the deep key before the item's closing brace. The parse_error comes
// from parseJson, before Item::fromJson runs.
TEST(ParseJson, AnItemNestedTooDeeplyFailsToReadInsteadOfCrashing) {
    Json item = {
        {"id", "x"}, {"level", "7"}, {"subtest", "s"}, {"choices", Json::array()}, {"answer", "a"}};
    std::string text = item.dump();
    text.insert(text.size() - 1, ",\"stem\":{\"text\":\"?\",\"deep\":" + nested(60000) + "}");
    EXPECT_THROW(Item::fromJson(parseJson(text)), Json::parse_error);
}

// Both ASCII and Unicode white space are trimmed, such as no-break, ideographic and em spaces, but
// a zero-width space is not. Text that is not valid UTF-8 comes back unchanged with its spaces,
// and an embedded NUL is kept as content.
TEST(Trimmed, DropsUnicodeWhiteSpaceAtBothEndsOnly) {
    struct Case {
        std::string text;
        std::string trimmed;
    };
    const Case cases[] = {
        {"  Ada \n", "Ada"},
        {"\u00a0\u3000Mia Rose\u2003\t", "Mia Rose"},
        {"\u200bZoe", "\u200bZoe"}, // a zero-width space is no white space
        {" \r\n\t\v\f", ""},
        {"", ""},
        {" \xff ", " \xff "}, // not UTF-8: left as it is
        {std::string(" a\0 ", 4), std::string(" a\0 ", 4)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trimmed(c.text), c.trimmed) << c.text;
}

// Absent and null keys give the default, and optionalText without a default gives nullopt.
// optionalWholeInt truncates 4.9 to 4, and flag is true only for JSON true, so the string "x" is
// false.
TEST(JsonFields, DefaultsForAbsentAndNullAndSentencesForWrongTypes) {
    const char* record = "a thing";
    Json j = Json::parse(R"({"t": "x", "n": 4.9, "b": true, "z": null, "l": ["a"], "o": {}})");
    EXPECT_EQ(json::optionalText(j, "t", record, "d"), "x");
    EXPECT_EQ(json::optionalText(j, "z", record, "d"), "d");
    EXPECT_EQ(json::optionalText(j, "absent", record, "d"), "d");
    EXPECT_EQ(json::optionalText(j, "z", record), std::nullopt);
    EXPECT_EQ(json::optionalWholeInt(j, "n", 1, record), 4);
    EXPECT_EQ(json::optionalWhole(j, "z", 7, record), 7);
    EXPECT_EQ(json::optionalNumber(j, "n", record), 4.9);
    EXPECT_TRUE(json::optionalBool(j, "b", false, record));
    EXPECT_TRUE(json::optionalBool(j, "z", true, record));
    EXPECT_EQ(json::textList(j, "l", record), std::vector<std::string>{"a"});
    EXPECT_TRUE(json::textList(j, "z", record).empty());
    EXPECT_TRUE(json::flag(j, "b"));
    EXPECT_FALSE(json::flag(j, "t"));

    struct Failure {
        std::function<void()> read;
        const char* sentence;
    };
    // Messages follow fixed patterns: 'Missing required key "k" in <record>', or 'Key "k" of
    // <record> must be <kind>, not <JSON type>'. A null required key counts as missing, and a
    // wrong top-level type capitalises the record ("A thing").
    const Failure failures[] = {
        {[&] { json::requiredText(j, "z", record); }, R"(Missing required key "z" in a thing)"},
        {[&] { json::requiredText(j, "n", record); },
         R"(Key "n" of a thing must be text, not number)"},
        {[&] { json::optionalWhole(j, "t", 0, record); },
         R"(Key "t" of a thing must be a number, not string)"},
        {[&] { json::optionalNumber(j, "b", record); },
         R"(Key "b" of a thing must be a number, not boolean)"},
        {[&] { json::optionalBool(j, "n", false, record); },
         R"(Key "n" of a thing must be true or false, not number)"},
        {[&] { json::optionalArray(j, "o", record); },
         R"(Key "o" of a thing must be a list, not object)"},
        {[&] { json::requiredObject(j, "l", record); },
         R"(Key "l" of a thing must be an object, not array)"},
        {[&] { json::expectObject(Json::array(), record); },
         "A thing must be an object, not array"},
        {[&] {
             // OutOfRange::fail throws where the default would clamp 1e300 to the limit.
             json::optionalWhole(Json{{"n", 1e300}}, "n", 0, record, json::OutOfRange::fail);
         },
         R"(Key "n" of a thing is out of range)"},
    };
    for (const Failure& f : failures) {
        try {
            f.read();
            ADD_FAILURE() << "no failure for: " << f.sentence;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), f.sentence);
        }
    }
}

// 9223372036854775807 is exactly the int64 maximum and passes in both modes. 18446744073709551615
// and 9.3e18 both exceed it (about 9.22e18) and -1e300 is below the minimum, so those clamp by
// default and throw in fail mode.
TEST(JsonFields, WholeNumbersTruncateAndSaturateOrFail) {
    using Limits = std::numeric_limits<std::int64_t>;
    struct Case {
        Json value;
        std::int64_t saturated;
        bool fails;
    };
    const Case cases[] = {
        {-2.7, -2, false},
        {Json::parse("9223372036854775807"), Limits::max(), false},
        {Json::parse("18446744073709551615"), Limits::max(), true},
        {9.3e18, Limits::max(), true},
        {-1e300, Limits::min(), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(json::whole(c.value, "k", "r"), c.saturated) << c.value;
        if (c.fails)
            EXPECT_THROW(json::whole(c.value, "k", "r", json::OutOfRange::fail),
                         std::invalid_argument)
                << c.value;
        else
            EXPECT_EQ(json::whole(c.value, "k", "r", json::OutOfRange::fail), c.saturated);
    }
    // 3e9 exceeds 2147483647 and clamps to the int maximum. 2147483647.5 truncates to 2147483647
    // before the range check, so even fail mode accepts it.
    EXPECT_EQ(json::wholeInt(Json(3e9), "k", "r"), std::numeric_limits<int>::max());
    EXPECT_EQ(json::wholeInt(Json(2147483647.5), "k", "r", json::OutOfRange::fail),
              std::numeric_limits<int>::max());
}

// With a key and a fallback, a wrong-case name, a non-string, a null or an absent key all give the
// fallback. The single-value form returns nullopt for a non-string such as an array.
TEST(JsonFields, EnumerationsByExactNameWithFallback) {
    enum class Tone { low, high };
    constexpr std::pair<Tone, const char*> names[] = {{Tone::low, "low"}, {Tone::high, "high"}};
    Json j = Json::parse(R"({"a": "high", "b": "High", "c": 1, "d": null})");
    EXPECT_EQ(json::enumByName(names, j, "a", Tone::low), Tone::high);
    for (const char* key : {"b", "c", "d", "absent"})
        EXPECT_EQ(json::enumByName(names, j, key, Tone::low), Tone::low) << key;
    EXPECT_EQ(json::enumByName<Tone>(names, Json("low")), Tone::low);
    EXPECT_EQ(json::enumByName<Tone>(names, Json::array({"low"})), std::nullopt);
}

} // namespace
} // namespace qv
