#pragma once
// The short lesson of each section: a one-line hint and a three-step method, for a child.

#include <array>
#include <optional>
#include <string>

namespace qv {

struct Lesson {
    std::string hint;
    std::array<std::string, 3> steps;
    bool operator==(const Lesson&) const = default;
};

// The lesson of a section key (an item's subtest), or none for a section without one.
std::optional<Lesson> lessonFor(const std::string& key);

} // namespace qv
