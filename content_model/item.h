#pragma once
// One practice question as stored in a pack's items file, with its JSON form both ways.

#include "content_model/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

enum class TestId { cogat, ccat, olsat, nnat };
enum class Battery { verbal, quantitative, nonverbal };
enum class ReviewStatus { draft, approved, rejected };

const char* nameOf(TestId v);
const char* nameOf(Battery v);
const char* nameOf(ReviewStatus v);
// Exact, case-sensitive look-up by name; a value that is not text never matches.
std::optional<TestId> testIdByName(const Json& v);
std::optional<Battery> batteryByName(const Json& v);
std::optional<ReviewStatus> reviewStatusByName(const Json& v);

struct AudioRef {
    std::string path;
    std::optional<std::string> timings;
    static AudioRef fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const AudioRef&) const = default;
};

struct Prompt {
    std::optional<std::string> text;
    std::optional<AudioRef> audio;
    bool empty() const { return !text && !audio; }
    static Prompt fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const Prompt&) const = default;
};

struct Choice {
    std::string id;
    std::optional<std::string> text;
    std::optional<std::string> image;
    std::optional<AudioRef> audio;
    static Choice fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const Choice&) const = default;
};

struct Review {
    ReviewStatus status = ReviewStatus::draft;
    std::optional<std::string> note;
    std::optional<std::string> at;
    static Review fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const Review&) const = default;
};

struct Provenance {
    std::string id;
    std::int64_t version = 0;
    std::int64_t seed = 0;
    static Provenance fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const Provenance&) const = default;
};

struct AiFlags {
    bool text = false;
    bool images = false;
    bool audio = false;
    static AiFlags fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const AiFlags&) const = default;
};

struct Item {
    int schemaVersion = 1;
    std::string id;
    std::vector<TestId> tests{TestId::cogat};
    std::string level;
    std::string locale = "en-US";
    Battery battery = Battery::nonverbal;
    std::string subtest;
    int difficulty = 3;
    std::vector<std::string> skills;
    Prompt directions;
    Prompt stem;
    std::vector<Choice> choices;
    std::string answer;
    Prompt explanation;
    std::vector<std::string> assets;
    std::optional<Provenance> generator;
    Review review;
    AiFlags ai;
    Json extra = Json::object(); // every unrecognised key, in the order met

    // Throws std::invalid_argument (or nlohmann::json::exception) on a missing required key or
    // a value of the wrong JSON type.
    static Item fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const Item&) const = default;
};

} // namespace qv
