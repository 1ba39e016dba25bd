// Item records: reading defaults and fallbacks, exact JSON written back, and read failures.

#include "content_model/item.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace qv {
namespace {

// Holds only the keys the failure test below shows are required. An answer of "A" with no choices
// still reads, so reading does not check the answer against the choices.
Json minimal() {
    return Json::parse(R"({"id":"x1","level":"7","subtest":"number_series","choices":[],
                           "answer":"A"})");
}

// Sets or replaces one key on the minimal object and reads it, so each check varies a single
// field.
Item withKey(const char* key, const Json& value) {
    Json j = minimal();
    j[key] = value;
    return Item::fromJson(j);
}

// The minimal object has only known keys, so extra must be an empty object and not null.
TEST(ItemRead, MinimalObjectTakesEveryDefault) {
    Item item = Item::fromJson(minimal());
    EXPECT_EQ(item.schemaVersion, 1);
    EXPECT_EQ(item.id, "x1");
    EXPECT_EQ(item.tests, std::vector<TestId>{TestId::cogat});
    EXPECT_EQ(item.level, "7");
    EXPECT_EQ(item.locale, "en-US");
    EXPECT_EQ(item.battery, Battery::nonverbal);
    EXPECT_EQ(item.subtest, "number_series");
    EXPECT_EQ(item.difficulty, 3);
    EXPECT_TRUE(item.skills.empty());
    EXPECT_TRUE(item.assets.empty());
    EXPECT_TRUE(item.directions.empty());
    EXPECT_TRUE(item.stem.empty());
    EXPECT_TRUE(item.explanation.empty());
    EXPECT_TRUE(item.choices.empty());
    EXPECT_FALSE(item.generator);
    EXPECT_EQ(item.review, Review{});
    EXPECT_EQ(item.ai, AiFlags{});
    EXPECT_EQ(item.extra, Json::object());
}

// Null on any optional key reads exactly like an absent key. Unlike an unknown key with a null
// value, which is kept in extra in the write test, it is not stored anywhere.
TEST(ItemRead, NullOptionalKeysTakeDefaults) {
    Json j = minimal();
    for (const char* key :
         {"schemaVersion", "tests", "locale", "battery", "difficulty", "skills", "directions",
          "stem", "explanation", "assets", "generator", "review", "ai"})
        j[key] = nullptr;
    Item item = Item::fromJson(j);
    EXPECT_EQ(item, Item::fromJson(minimal()));
    EXPECT_EQ(item.extra, Json::object()) << "null known keys are not extras";
}

TEST(ItemRead, EnumerationsFallBack) {
    // Each unknown name or non-string entry becomes cogat in its own place rather than being
    // dropped, and duplicates are kept: "sat" and 7 both give cogat, and nnat appears twice. An
    // empty list stays empty instead of taking the default.
    EXPECT_EQ(withKey("tests", Json::parse(R"(["olsat","sat","nnat",7,"nnat"])")).tests,
              (std::vector<TestId>{TestId::olsat, TestId::cogat, TestId::nnat, TestId::cogat,
                                   TestId::nnat}));
    EXPECT_TRUE(withKey("tests", Json::array()).tests.empty());
    EXPECT_EQ(withKey("battery", "quantitative").battery, Battery::quantitative);
    EXPECT_EQ(withKey("battery", "verbal").battery, Battery::verbal);
    // Names match case-sensitively, so "Verbal" and the number 0 both fall back to nonverbal.
    EXPECT_EQ(withKey("battery", "Verbal").battery, Battery::nonverbal);
    EXPECT_EQ(withKey("battery", 0).battery, Battery::nonverbal);
    EXPECT_EQ(withKey("review", Json::parse(R"({"status":"approved"})")).review.status,
              ReviewStatus::approved);
    // An unknown status falls back to draft while the rest of the review, here the note, is still
    // read.
    EXPECT_EQ(withKey("review", Json::parse(R"({"status":"APPROVED","note":"n"})")).review,
              (Review{ReviewStatus::draft, "n", std::nullopt}));
    EXPECT_EQ(withKey("review", Json::parse(R"({"status":true})")).review.status,
              ReviewStatus::draft);
}

// Truncation goes toward zero, so -2.7 gives -2 where flooring would give -3. Values past int's
// range, including the largest unsigned 64-bit number, clamp to its limits, and difficulty and
// schemaVersion follow the same rule.
TEST(ItemRead, NumbersTruncateTowardZeroAndSaturate) {
    struct Case {
        Json value;
        int expected;
    };
    const Case cases[] = {
        {4.8, 4},
        {-2.7, -2},
        {5, 5},
        {1e300, std::numeric_limits<int>::max()},
        {-1e300, std::numeric_limits<int>::min()},
        {Json::parse("18446744073709551615"), std::numeric_limits<int>::max()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(withKey("difficulty", c.value).difficulty, c.expected) << c.value;
        EXPECT_EQ(withKey("schemaVersion", c.value).schemaVersion, c.expected) << c.value;
    }
    // The version truncates 2.9 to 2, while the seed is 64-bit and clamps -1e30 to the int64
    // minimum instead of the int minimum.
    Item item = withKey("generator", Json::parse(R"({"id":"g","version":2.9,"seed":-1e30})"));
    EXPECT_EQ(*item.generator, (Provenance{"g", 2, std::numeric_limits<std::int64_t>::min()}));
}

// Only JSON true sets a flag. The string "true" and the number 1 both read as false.
TEST(ItemRead, AiFlagsAreTrueOnlyForJsonTrue) {
    Item item = withKey("ai", Json::parse(R"({"text":"true","images":true,"audio":1})"));
    EXPECT_EQ(item.ai, (AiFlags{false, true, false}));
}

// Unknown keys, including one whose value is null, keep their input order, and so does the key
// order inside nested values ("b" before "a"). On write they come first, then the known keys in a
// fixed order with defaults filled in. Directions and generator are omitted, while stem and
// explanation appear as {}.
TEST(ItemWrite, UnknownKeysComeFirstInTheirOrder) {
    Json j = Json::parse(R"({"zeta":[1,{"b":2,"a":1}],"id":"x1","alpha":null,"level":"7",
                             "subtest":"s","choices":[],"answer":"A","solution":{"kind":"k"}})");
    Item item = Item::fromJson(j);
    EXPECT_EQ(item.extra.dump(),
              R"({"zeta":[1,{"b":2,"a":1}],"alpha":null,"solution":{"kind":"k"}})");
    EXPECT_EQ(item.toJson().dump(),
              R"({"zeta":[1,{"b":2,"a":1}],"alpha":null,"solution":{"kind":"k"},)"
              R"("schemaVersion":1,"id":"x1","tests":["cogat"],"level":"7","locale":"en-US",)"
              R"("battery":"nonverbal","subtest":"s","difficulty":3,"skills":[],"stem":{},)"
              R"("choices":[],"answer":"A","explanation":{},"assets":[],)"
              R"("review":{"status":"draft"},"ai":{"text":false,"images":false,"audio":false}})");
}

// The text already lists keys in write order, so the dump must match it byte for byte. Duplicate
// tests, a choice with only an id, and audio with and without timings all survive the round trip.
TEST(ItemWrite, FullRecordRoundTripsExactly) {
    const char* text =
        R"({"schemaVersion":2,"id":"q-17","tests":["olsat","nnat","olsat"],"level":"B",)"
        R"("locale":"en-GB","battery":"verbal","subtest":"following_directions","difficulty":5,)"
        R"("skills":["position","listening"],)"
        R"("directions":{"text":"Listen.","audio":{"path":"a/d.ogg","timings":"t.json"}},)"
        R"("stem":{"text":"Which one is above the box?"},)"
        R"("choices":[{"id":"A","text":"cat","image":"obj/cat.svg","audio":{"path":"a/c.ogg"}},)"
        R"({"id":"B"}],"answer":"B","explanation":{"audio":{"path":"a/e.ogg"}},)"
        R"("assets":["obj/cat.svg"],"generator":{"id":"fd","version":3,"seed":-42},)"
        R"("review":{"status":"rejected","note":"too easy","at":"2024-01-02T03:04:05Z"},)"
        R"("ai":{"text":true,"images":false,"audio":true}})";
    Item item = Item::fromJson(Json::parse(text));
    EXPECT_EQ(item.toJson().dump(), text);
    EXPECT_EQ(Item::fromJson(item.toJson()), item);
    EXPECT_EQ(item.choices[0].audio->path, "a/c.ogg");
    EXPECT_EQ(item.directions.audio->timings, "t.json");
}

// Each case must throw invalid_argument whose message contains the quoted key; a top level that is
// not an object must mention "object". For required keys, a missing key, a null and a wrong type
// all fail.
TEST(ItemRead, FailsOnMissingKeysAndWrongTypesNamingTheKey) {
    struct Case {
        const char* json;
        const char* key;
    };
    // base leaves out choices, so each case below supplies choices itself together with the key
    // under test.
    const char* base = R"("id":"x","level":"7","subtest":"s","answer":"A")";
    auto obj = [&](const char* more) { return std::string("{") + base + "," + more + "}"; };
    const Case cases[] = {
        {R"({"level":"7","subtest":"s","choices":[],"answer":"A"})", "\"id\""},
        {R"({"id":"x","subtest":"s","choices":[],"answer":"A"})", "\"level\""},
        {R"({"id":"x","level":"7","choices":[],"answer":"A"})", "\"subtest\""},
        {R"({"id":"x","level":"7","subtest":"s","answer":"A"})", "\"choices\""},
        {R"({"id":"x","level":"7","subtest":"s","choices":[]})", "\"answer\""},
        {R"({"id":null,"level":"7","subtest":"s","choices":[],"answer":"A"})", "\"id\""},
        {R"({"id":5,"level":"7","subtest":"s","choices":[],"answer":"A"})", "\"id\""},
        {R"({"id":"x","level":7,"subtest":"s","choices":[],"answer":"A"})", "\"level\""},
        {R"({"id":"x","level":"7","subtest":"s","choices":{},"answer":"A"})", "\"choices\""},
        {R"({"id":"x","level":"7","subtest":"s","choices":[],"answer":["A"]})", "\"answer\""},
        {R"([1,2])", "object"},
        {R"("item")", "object"},
    };
    for (const auto& c : cases) {
        try {
            Item::fromJson(Json::parse(c.json));
            ADD_FAILURE() << "read should fail: " << c.json;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos)
                << e.what() << " for " << c.json;
        }
    }
    // Faults inside nested records name the innermost bad key, such as "path" in an audio
    // reference or "seed" in a generator. When the nested value has the wrong shape as a whole,
    // the message names the record kind instead, such as "choice", "prompt" or "review".
    const Case more[] = {
        {R"("choices":[{"text":"a"}])", "\"id\""},
        {R"("choices":[{"id":1}])", "\"id\""},
        {R"("choices":["A"])", "choice"},
        {R"("choices":[{"id":"A","image":false}])", "\"image\""},
        {R"("choices":[{"id":"A","audio":{"timings":"t"}}])", "\"path\""},
        {R"("choices":[],"stem":"What?")", "prompt"},
        {R"("choices":[],"stem":{"text":3})", "\"text\""},
        {R"("choices":[],"explanation":{"audio":{"path":"p","timings":[]}})", "\"timings\""},
        {R"("choices":[],"tests":"cogat")", "\"tests\""},
        {R"("choices":[],"skills":["a",2])", "\"skills\""},
        {R"("choices":[],"assets":{})", "\"assets\""},
        {R"("choices":[],"locale":1)", "\"locale\""},
        {R"("choices":[],"difficulty":"4")", "\"difficulty\""},
        {R"("choices":[],"difficulty":true)", "\"difficulty\""},
        {R"("choices":[],"schemaVersion":[1])", "\"schemaVersion\""},
        {R"("choices":[],"generator":{"id":"g","version":1})", "\"seed\""},
        {R"("choices":[],"generator":{"id":"g","version":"1","seed":2})", "\"version\""},
        {R"("choices":[],"generator":"g")", "generator"},
        {R"("choices":[],"review":{"note":1})", "\"note\""},
        {R"("choices":[],"review":[])", "review"},
        {R"("choices":[],"ai":true)", "ai"},
    };
    for (const auto& c : more) {
        std::string json = obj(c.json);
        try {
            Item::fromJson(Json::parse(json));
            ADD_FAILURE() << "read should fail: " << json;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos)
                << e.what() << " for " << json;
        }
    }
}

// 512 levels inside an unknown key are kept unchanged, while 200000 levels must be refused with an
// error naming the key.
TEST(ItemRead, RefusesExtrasNestedTooDeeply) {
    auto nested = [](int depth) {
        return Json::parse(std::string(depth, '[') + std::string(depth, ']'));
    };
    EXPECT_EQ(withKey("deep", nested(512)).extra["deep"], nested(512));
    // Deep enough to overflow the stack if it were copied.
    Json j = minimal();
    j["deep"] = nested(200000);
    try {
        Item::fromJson(j);
        ADD_FAILURE() << "read should fail";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("\"deep\""), std::string::npos) << e.what();
    }
}

// An empty explanation is still written as {}, but empty directions and an absent generator are
// left out entirely. Once set, audio without timings is written with its path only, and the
// generator keys come in the order id, version, seed.
TEST(ItemWrite, LeavesOutEmptyDirectionsAndGenerator) {
    Item item = Item::fromJson(minimal());
    item.explanation = Prompt{};
    Json j = item.toJson();
    EXPECT_FALSE(j.contains("directions"));
    EXPECT_FALSE(j.contains("generator"));
    EXPECT_EQ(j["explanation"], Json::object());
    EXPECT_EQ(j["stem"], Json::object());

    item.directions.audio = AudioRef{"d.ogg", std::nullopt};
    item.generator = Provenance{"g", 1, 9};
    j = item.toJson();
    EXPECT_EQ(j["directions"].dump(), R"({"audio":{"path":"d.ogg"}})");
    EXPECT_EQ(j["generator"].dump(), R"({"id":"g","version":1,"seed":9})");
}

// Lookups are exact and case-sensitive, and a non-string JSON value gives nullopt instead of
// throwing. nameOf returns the same names the lookups accept.
TEST(ItemNames, ExactLookUp) {
    EXPECT_EQ(testIdByName("ccat"), TestId::ccat);
    EXPECT_EQ(testIdByName("CCAT"), std::nullopt);
    EXPECT_EQ(testIdByName(Json(1)), std::nullopt);
    EXPECT_EQ(batteryByName(Json::array({"verbal"})), std::nullopt);
    EXPECT_EQ(reviewStatusByName("rejected"), ReviewStatus::rejected);
    EXPECT_STREQ(nameOf(TestId::olsat), "olsat");
    EXPECT_STREQ(nameOf(Battery::quantitative), "quantitative");
    EXPECT_STREQ(nameOf(ReviewStatus::approved), "approved");
}

} // namespace
} // namespace qv
