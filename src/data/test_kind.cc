/*
 * Gives each TestKind its stored name, title and blurb from the single kKinds table. Every lookup
 * scans that table in order.
 */
#include "src/data/test_kind.h"

#include "content_model/json_fields.h"

#include <ostream>
#include <utility>

namespace qv {

namespace {

struct KindInfo {
    TestKind kind;
    const char* name;
    const char* title;
    const char* blurb;
};

constexpr KindInfo kKinds[] = {
    {TestKind::mini, "mini", "Mini test", "A few questions from every section"},
    {TestKind::verbal, "verbal", "Verbal test", "The verbal sections, like the real test"},
    {TestKind::quantitative, "quantitative", "Quantitative test",
     "The quantitative sections, like the real test"},
    {TestKind::nonverbal, "nonverbal", "Non-verbal test",
     "The non-verbal sections, like the real test"},
};

const KindInfo& infoOf(TestKind kind) {
    for (const KindInfo& info : kKinds)
        if (info.kind == kind)
            return info;
    // A kind missing from the table falls back to mini's row.
    return kKinds[0];
}

} // namespace

const char* nameOf(TestKind kind) {
    return infoOf(kind).name;
}

// Only a JSON string can match; the comparison is exact, so "Verbal" gives none.
std::optional<TestKind> testKindByName(const Json& v) {
    if (!v.is_string())
        return std::nullopt;
    const auto& name = v.get_ref<const std::string&>();
    for (const KindInfo& info : kKinds)
        if (name == info.name)
            return info.kind;
    return std::nullopt;
}

// An empty or unknown name gives mini, which lets results stored without a kind still read back.
TestKind testKindOrMini(std::string_view name) {
    for (const KindInfo& info : kKinds)
        if (name == info.name)
            return info.kind;
    return TestKind::mini;
}

std::string_view title(TestKind kind) {
    return infoOf(kind).title;
}

std::string_view blurb(TestKind kind) {
    return infoOf(kind).blurb;
}

std::optional<std::string> battery(TestKind kind) {
    if (kind == TestKind::mini)
        return std::nullopt;
    // The battery is the kind's stored name, for example "verbal", and sectionsOf compares it with
    // each section's battery text.
    return std::string(nameOf(kind));
}

std::string toString(TestKind kind) {
    return std::string("TestKind.") + nameOf(kind);
}

std::ostream& operator<<(std::ostream& out, TestKind kind) {
    return out << toString(kind);
}

} // namespace qv
