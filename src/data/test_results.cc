/*
 * Reads and writes one finished test as a JSON object and totals its per-section right/total
 * pairs. fromJson rejects malformed required fields by throwing. Optional fields fall back to
 * defaults, and toJson writes every field back.
 */
#include "src/data/test_results.h"

#include "content_model/json_fields.h"

#include <stdexcept>

namespace qv {

int TestResult::right() const {
    int sum = 0;
    for (const auto& [key, pair] : sections)
        sum += pair.first;
    return sum;
}

int TestResult::total() const {
    int sum = 0;
    for (const auto& [key, pair] : sections)
        sum += pair.second;
    return sum;
}

TestResult TestResult::fromJson(const Json& j) {
    const char* record = "a test result";
    json::expectObject(j, record);
    TestResult r;
    r.id = json::requiredText(j, "id", record);
    r.childId = json::requiredText(j, "child_id", record);
    r.pack = json::requiredText(j, "pack", record);
    const Json* kind = json::present(j, "kind");
    // A missing kind, a kind that is not text and an unknown name all become mini.
    r.kind = kind ? testKindByName(*kind).value_or(TestKind::mini) : TestKind::mini;
    r.at = parseIso(json::requiredText(j, "at", record));
    for (const auto& [key, value] : json::requiredObject(j, "sections", record).items()) {
        // Each section must be an array whose first two elements are integers. Any elements after
        // the second are ignored.
        if (!value.is_array() || value.size() < 2 || !value[0].is_number_integer() ||
            !value[1].is_number_integer())
            throw std::invalid_argument("A section of a test result must be [right, total]");
        r.sections[key] = {value[0].get<int>(), value[1].get<int>()};
    }
    // When "ms" is absent, ms stays 0. When present, it must be an integer.
    if (const Json* ms = json::present(j, "ms")) {
        if (!ms->is_number_integer())
            json::wrongType(record, "ms", "a whole number", *ms);
        r.ms = ms->get<std::int64_t>();
    }
    r.timed = json::optionalBool(j, "timed", false, record);
    return r;
}

Json TestResult::toJson() const {
    Json j = Json::object();
    j["id"] = id;
    j["child_id"] = childId;
    j["pack"] = pack;
    j["kind"] = nameOf(kind);
    j["at"] = formatUtc(at);
    Json s = Json::object();
    for (const auto& [key, pair] : sections)
        s[key] = Json::array({pair.first, pair.second});
    j["sections"] = std::move(s);
    // ms and timed are always written, even as 0 and false, so they read back unchanged.
    j["ms"] = ms;
    j["timed"] = timed;
    return j;
}

} // namespace qv
