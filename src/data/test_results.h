#pragma once
// One finished practice test: which kind, when, and right/total per section in the order taken.

#include "content_model/json.h"
#include "src/data/date_time.h"
#include "src/data/test_kind.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace qv {

struct TestResult {
    std::string id;
    std::string childId;
    std::string pack;
    TestKind kind = TestKind::mini;
    Instant at;
    // Section key -> (right, total), in the order the sections were taken.
    nlohmann::ordered_map<std::string, std::pair<int, int>> sections;
    std::int64_t ms = 0; // 0 when not recorded
    bool timed = false;

    int right() const;
    int total() const;

    // Throws on a missing required key or a value of the wrong JSON type.
    static TestResult fromJson(const Json& j);
    Json toJson() const;
    bool operator==(const TestResult&) const = default;
};

} // namespace qv
