#pragma once
// The JSON type used throughout: keys keep their order, as the file formats require.

#include <nlohmann/json.hpp>

namespace qv {
using Json = nlohmann::ordered_json;
} // namespace qv
