// Household records: their JSON both ways (key order, optional keys, lenient and strict
// reads), newId's format, the nickname rule and the date-time text forms.

#include "src/data/date_time.h"
#include "src/data/models.h"

#include <gtest/gtest.h>

#include <set>

using namespace qv;

namespace {

// Walks the object with its iterator and records each key, so the list shows the order in which
// toJson wrote them. The expected lists in these tests are not alphabetical, so the checks only
// pass if Json iterates objects in insertion order.
std::vector<std::string> keysOf(const Json& j) {
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// A complete Attempt record with all nine keys. Each call parses a fresh copy, so a test can
// change or erase one key without affecting the next case. Its key order is also the order that
// Attempt::toJson must reproduce.
Json attemptJson() {
    return Json::parse(R"({"id":"a1","child_id":"c1","pack":"cogat-l8","item_id":"i1",
        "section":"picture_analogies","chosen":"b","correct":true,"ms":1500,
        "answered_at":"2025-03-05T14:07:09.120Z"})");
}

} // namespace

// Each of 2000 ids must be 36 characters long, with dashes in the four fixed places and lowercase
// hex digits everywhere else.
TEST(NewId, IsARandomVersion4UuidInLowerCase) {
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        std::string id = newId();
        ASSERT_EQ(id.size(), 36u) << id;
        for (std::size_t k = 0; k < id.size(); ++k) {
            // These are the dash positions of the 8-4-4-4-12 grouping: 8, 8+1+4=13, 18 and 23.
            if (k == 8 || k == 13 || k == 18 || k == 23)
                ASSERT_EQ(id[k], '-') << id;
            else
                ASSERT_TRUE(std::isxdigit(static_cast<unsigned char>(id[k])) &&
                            !std::isupper(id[k]))
                    << id;
        }
        // Position 14 is the first digit of the third group, which must be 4. Position 19 opens
        // the fourth group and must be one of 8, 9, a or b.
        ASSERT_EQ(id[14], '4') << id;
        ASSERT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
        seen.insert(id);
    }
    // A repeated id would leave the set with fewer than 2000 entries.
    EXPECT_EQ(seen.size(), 2000u);
}

// A case with nullopt as its message must be accepted. The order of the rules shows in the cases.
// Blank text gets the empty message, so trimming comes first. The padded 24-character text is 20
// letters after trimming and passes, while 21 letters fail. The 25-digit text gets tooLong rather
// than the numbers message. "Mia 201" passes while "Mia2019" fails, so a digit alone does not
// trigger the numbers rule.
TEST(CheckNickname, FollowsTheRulesInOrder) {
    const std::string empty = "Please enter a nickname";
    const std::string tooLong = "Keep it to 20 characters";
    const std::string numbers = "Just a nickname, please (no emails or numbers)";
    struct Case {
        std::string text;
        std::optional<std::string> message;
    };
    const Case cases[] = {
        {"   ", empty},
        {"", empty},
        {"  abcdefghijklmnopqrst  ", std::nullopt}, // 20 letters, trimmed
        {"abcdefghijklmnopqrstu", tooLong},
        {"Mia2019", numbers},
        {"Mia 201", std::nullopt},
        {"mia@home", numbers},
        {"@", numbers},
        {"1234567890123456789012345", tooLong}, // length is checked before numbers
        {"\u00e9l\u00e8ve", std::nullopt},
        // Each of these counts for two UTF-16 units: 11 of them are 22 units.
        {"\U0001F98A\U0001F98A\U0001F98A\U0001F98A\U0001F98A\U0001F98A\U0001F98A\U0001F98A"
         "\U0001F98A\U0001F98A\U0001F98A",
         tooLong},
        {"\U0001F98A\U0001F98A\U0001F98A\U0001F98A\U0001F98A\U0001F98A\U0001F98A\U0001F98A"
         "\U0001F98A\U0001F98A",
         std::nullopt},
    };
    // The text is printed in quotes so that leading or trailing spaces show in a failure.
    for (const auto& c : cases)
        EXPECT_EQ(ChildProfile::checkNickname(c.text), c.message) << "\"" << c.text << "\"";
}

// formatUtc always writes at least three fraction digits (".000Z") and keeps six when there are
// microseconds. An offset is folded into UTC, so 15:07+01:00 becomes 14:07Z. localInstant takes
// fractional seconds: 9.25 is written as ".250".
TEST(DateTime, TextFormsRoundTrip) {
    Instant t = parseIso("2025-03-05T14:07:09.120Z");
    EXPECT_EQ(formatUtc(t), "2025-03-05T14:07:09.120Z");
    Instant micro = parseIso("2025-03-05T14:07:09.120456Z");
    EXPECT_EQ(formatUtc(micro), "2025-03-05T14:07:09.120456Z");
    // 09.120456 minus 09.120 is 456 µs, so Instant keeps microsecond precision and does not round
    // to milliseconds.
    EXPECT_EQ(micro - t, std::chrono::microseconds(456));
    EXPECT_EQ(formatUtc(parseIso("2025-03-05T15:07:09+01:00")), "2025-03-05T14:07:09.000Z");
    Instant local = localInstant(2025, 3, 5, 8, 7, 9.25);
    EXPECT_EQ(formatLocal(local), "2025-03-05T08:07:09.250");
    EXPECT_EQ(parseIso(formatLocal(local)), local) << "a text without a zone is local time";
    // A bare date parses as local midnight, the same form a test date is written in.
    EXPECT_EQ(parseIso("2027-03-05"), localInstant(2027, 3, 5));
    // The rejected texts include an impossible month, an impossible day and a time with no date.
    for (const char* bad : {"", "yesterday", "2025-13-01", "2025-02-30", "12:00"})
        EXPECT_FALSE(tryParseIso(bad)) << bad;
}

// Optional fields that are unset leave their keys out entirely. Once set, photo is written after
// avatar and test_date after test, so each key has a fixed slot rather than being appended at the
// end.
TEST(ChildProfile, WritesKeysInOrderAndLeavesOutAbsentOnes) {
    ChildProfile p;
    p.id = "c1";
    p.nickname = "Mia";
    p.avatar = "fox";
    p.grade = "2";
    p.test = "cogat";
    p.createdAt = parseIso("2025-01-02T03:04:05.006Z");
    Json bare = p.toJson();
    EXPECT_EQ(keysOf(bare), (std::vector<std::string>{"id", "nickname", "avatar", "grade", "test",
                                                      "created_at"}));
    EXPECT_EQ(ChildProfile::fromJson(bare), p);

    p.photo = "/9j/4AAQ";
    p.testDate = localInstant(2027, 3, 5);
    Json full = p.toJson();
    EXPECT_EQ(keysOf(full), (std::vector<std::string>{"id", "nickname", "avatar", "photo", "grade",
                                                      "test", "test_date", "created_at"}));
    // A test date is written as a date only, with no time or zone.
    EXPECT_EQ(full["test_date"], "2027-03-05");
    EXPECT_EQ(full["created_at"], "2025-01-02T03:04:05.006Z");
    ChildProfile back = ChildProfile::fromJson(full);
    EXPECT_EQ(back.testDate, localInstant(2027, 3, 5))
        << "a test date reads back as local midnight";
    EXPECT_EQ(back, p);

    // JSON null for an optional key reads the same as the key being absent.
    Json nulls = bare;
    nulls["photo"] = nullptr;
    nulls["test_date"] = nullptr;
    EXPECT_EQ(ChildProfile::fromJson(nulls), ChildProfile::fromJson(bare));
}

// Each case changes one key to a value of the wrong type, and fromJson must throw. Null is refused
// for nickname although it is accepted for photo and test_date, so null is only tolerated on
// optional keys. Removing grade also throws, so grade is required.
TEST(ChildProfile, RefusesValuesOfTheWrongType) {
    ChildProfile p;
    p.id = "c1";
    p.createdAt = parseIso("2025-01-02T03:04:05Z");
    const Json good = p.toJson();
    const std::pair<const char*, Json> bad[] = {
        {"id", 5},           {"nickname", nullptr},  {"photo", 12},
        {"test_date", true}, {"created_at", "soon"},
    };
    for (const auto& [key, value] : bad) {
        Json j = good;
        j[key] = value;
        EXPECT_ANY_THROW(ChildProfile::fromJson(j)) << key;
    }
    Json missing = good;
    missing.erase("grade");
    EXPECT_ANY_THROW(ChildProfile::fromJson(missing));
}

// Attempt round-trips exactly, in values and in key order. Its types are strict: a number for
// correct, text for ms or chosen, null for ms, or an unparseable time all throw. Every one of the
// nine keys is required.
TEST(Attempt, ReadsStrictlyAndWritesInFixedOrder) {
    Attempt a = Attempt::fromJson(attemptJson());
    EXPECT_EQ(keysOf(a.toJson()), keysOf(attemptJson()));
    EXPECT_EQ(a.toJson(), attemptJson());

    Json fraction = attemptJson();
    // A fractional ms is truncated rather than rejected: 1234.9 reads as 1234.
    fraction["ms"] = 1234.9;
    EXPECT_EQ(Attempt::fromJson(fraction).ms, 1234);

    const std::pair<const char*, Json> bad[] = {
        {"correct", 1},  {"correct", "true"}, {"ms", "1500"},
        {"ms", nullptr}, {"chosen", 2},       {"answered_at", "not a time"},
    };
    for (const auto& [key, value] : bad) {
        Json j = attemptJson();
        j[key] = value;
        EXPECT_ANY_THROW(Attempt::fromJson(j)) << key << " = " << value.dump();
    }
    for (const char* key : {"id", "child_id", "pack", "item_id", "section", "chosen", "correct",
                            "ms", "answered_at"}) {
        Json j = attemptJson();
        j.erase(key);
        EXPECT_ANY_THROW(Attempt::fromJson(j)) << "without " << key;
    }
}

// Absent kind, ms and timed take defaults: mini, 0 and false. Each section is a [right, total]
// pair, so right() is 3+4=7 and total() is 5+4=9. Elements after the first two are dropped.
TEST(TestResult, ReadsDefaultsAndDerivesTotals) {
    Json j =
        Json::parse(R"({"id":"t1","child_id":"c1","pack":"cogat-l8","at":"2025-03-05T10:00:00Z",
        "sections":{"verbal_analogies":[3,5],"number_series":[4,4,"extra"]}})");
    TestResult r = TestResult::fromJson(j);
    EXPECT_EQ(r.kind, TestKind::mini);
    EXPECT_EQ(r.ms, 0);
    EXPECT_FALSE(r.timed);
    EXPECT_EQ(r.right(), 7);
    EXPECT_EQ(r.total(), 9);
    // number_series sorts before verbal_analogies, so this check shows that sections keep file
    // order rather than sorted order.
    EXPECT_EQ(r.sections.begin()->first, "verbal_analogies") << "sections keep their order";

    Json written = r.toJson();
    EXPECT_EQ(keysOf(written), (std::vector<std::string>{"id", "child_id", "pack", "kind", "at",
                                                         "sections", "ms", "timed"}));
    // The extra element read in is not written back out.
    EXPECT_EQ(written["sections"]["number_series"], Json::array({4, 4}));
    EXPECT_EQ(TestResult::fromJson(written), r);

    // An unknown kind falls back to mini instead of throwing.
    j["kind"] = "marathon";
    EXPECT_EQ(TestResult::fromJson(j).kind, TestKind::mini);
    j["kind"] = "quantitative";
    EXPECT_EQ(TestResult::fromJson(j).kind, TestKind::quantitative);

    j["sections"] = Json::object();
    EXPECT_EQ(TestResult::fromJson(j).right(), 0);
    EXPECT_EQ(TestResult::fromJson(j).total(), 0);

    // Unlike Attempt, TestResult refuses a fractional ms such as 1.5. A section must be an array
    // of two whole numbers.
    const std::pair<const char*, Json> bad[] = {
        {"sections", Json::parse(R"({"a":[3]})")},
        {"sections", Json::parse(R"({"a":[3.5,4]})")},
        {"sections", Json::parse(R"({"a":"3/4"})")},
        {"sections", Json::array()},
        {"ms", 1.5},
        {"timed", "yes"},
        {"at", 17},
    };
    for (const auto& [key, value] : bad) {
        Json k = j;
        k[key] = value;
        EXPECT_ANY_THROW(TestResult::fromJson(k)) << key << " = " << value.dump();
    }
}
