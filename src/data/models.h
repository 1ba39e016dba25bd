#pragma once
// The household's records (child profiles, answers, practice-test results) with their stored
// JSON form, the identifier generator and the value tables a profile is checked against.

#include "content_model/json.h"
#include "src/data/date_time.h"
#include "src/data/test_results.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace qv {

struct ChildProfile {
    std::string id;
    std::string nickname; // stored trimmed
    std::string avatar;
    std::optional<std::string> photo; // JPEG as standard Base64
    std::string grade;
    std::string test;                // a TestId name
    std::optional<Instant> testDate; // local midnight of the day of the real test
    Instant createdAt;

    ChildProfile copyWith(std::string newNickname) const;

    // The message to show, or none when the nickname is acceptable.
    static std::optional<std::string> checkNickname(const std::string& text);

    // Throws on a missing key or a value of the wrong JSON type.
    static ChildProfile fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const ChildProfile&) const = default;
};

struct Attempt {
    std::string id;
    std::string childId;
    std::string pack;
    std::string itemId;
    std::string section;
    std::string chosen;
    bool correct = false;
    std::int64_t ms = 0;
    Instant answeredAt;

    // Throws on a missing key or a value of the wrong JSON type.
    static Attempt fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const Attempt&) const = default;
};

// A random version-4 UUID in lower case with hyphens, from the kernel's secure source.
std::string newId();

inline constexpr std::array<const char*, 8> avatarKeys = {"vik", "fox",  "rocket", "star",
                                                          "cat", "dino", "robot",  "flower"};
inline constexpr std::array<const char*, 9> grades = {"K", "1", "2", "3", "4", "5", "6", "7", "8"};
// Test key -> the name shown to people.
inline constexpr std::array<std::pair<const char*, const char*>, 4> testNames = {{
    {"cogat", "CogAT®"},
    {"olsat", "OLSAT®"},
    {"nnat", "NNAT®"},
    {"ccat", "CCAT"},
}};

bool isAvatarKey(const std::string& key);
bool isGrade(const std::string& grade);
// The name shown for a test key, or none for an unknown key.
std::optional<std::string> testName(const std::string& key);

} // namespace qv
