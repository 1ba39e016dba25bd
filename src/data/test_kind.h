#pragma once
// The kinds of practice test: a mini test over every section, or one battery's sections. Each
// kind carries the texts the choose-a-test sheet shows and the battery whose sections it takes.

#include "content_model/json.h"

#include <array>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

enum class TestKind { mini, verbal, quantitative, nonverbal };
inline constexpr std::array<TestKind, 4> kTestKinds{TestKind::mini, TestKind::verbal,
                                                    TestKind::quantitative, TestKind::nonverbal};

// "mini", "verbal", ...: the name a test result is stored under.
const char* nameOf(TestKind kind);
// Exact, case-sensitive look-up; none for anything else (also for a value that is not text).
std::optional<TestKind> testKindByName(const Json& v);
// A stored name read back: a missing or unknown name is a mini test.
TestKind testKindOrMini(std::string_view name);

// "Mini test", "Verbal test", ...
std::string_view title(TestKind kind);
// "A few questions from every section", ...
std::string_view blurb(TestKind kind);
// The section battery the kind takes; none for the mini test, which takes every section.
std::optional<std::string> battery(TestKind kind);
// "TestKind.verbal".
std::string toString(TestKind kind);
std::ostream& operator<<(std::ostream& out, TestKind kind);

} // namespace qv
