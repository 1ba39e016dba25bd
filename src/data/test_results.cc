#include "src/data/test_results.h"

#include <stdexcept>

namespace qv {

namespace {

const Json& required(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null())
        throw std::invalid_argument(std::string("Missing \"") + key + "\" in a test result");
    return *it;
}

std::string requiredString(const Json& j, const char* key) {
    return required(j, key).get<std::string>();
}

bool absent(const Json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() || it->is_null();
}

} // namespace

const char* nameOf(TestKind kind) {
    switch (kind) {
    case TestKind::mini:
        return "mini";
    case TestKind::verbal:
        return "verbal";
    case TestKind::quantitative:
        return "quantitative";
    case TestKind::nonverbal:
        return "nonverbal";
    }
    return "mini";
}

std::optional<TestKind> testKindByName(const Json& v) {
    if (!v.is_string())
        return std::nullopt;
    const auto& name = v.get_ref<const std::string&>();
    for (auto kind :
         {TestKind::mini, TestKind::verbal, TestKind::quantitative, TestKind::nonverbal})
        if (name == nameOf(kind))
            return kind;
    return std::nullopt;
}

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
    if (!j.is_object())
        throw std::invalid_argument("A test result must be an object");
    TestResult r;
    r.id = requiredString(j, "id");
    r.childId = requiredString(j, "child_id");
    r.pack = requiredString(j, "pack");
    r.kind =
        j.contains("kind") ? testKindByName(j["kind"]).value_or(TestKind::mini) : TestKind::mini;
    r.at = parseIso(requiredString(j, "at"));
    const Json& sections = required(j, "sections");
    if (!sections.is_object())
        throw std::invalid_argument("\"sections\" of a test result must be an object");
    for (const auto& [key, value] : sections.items()) {
        if (!value.is_array() || value.size() < 2 || !value[0].is_number_integer() ||
            !value[1].is_number_integer())
            throw std::invalid_argument("A section of a test result must be [right, total]");
        r.sections[key] = {value[0].get<int>(), value[1].get<int>()};
    }
    if (!absent(j, "ms")) {
        if (!j["ms"].is_number_integer())
            throw std::invalid_argument("\"ms\" of a test result must be a whole number");
        r.ms = j["ms"].get<std::int64_t>();
    }
    if (!absent(j, "timed"))
        r.timed = j["timed"].get<bool>();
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
    j["ms"] = ms;
    j["timed"] = timed;
    return j;
}

} // namespace qv
