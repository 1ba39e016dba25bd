#pragma once
// How many leading bytes two texts share: where a rewrite of a value that grew can start.

#include <algorithm>
#include <cstddef>
#include <string>

namespace qv {

inline std::size_t commonPrefix(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    return std::size_t(std::mismatch(a.begin(), a.begin() + std::ptrdiff_t(n), b.begin()).first -
                       a.begin());
}

} // namespace qv
