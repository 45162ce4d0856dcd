// The type of every number in the files, and its range: the one place they are spelled.
#pragma once

#include <cstdint>
#include <limits>

namespace interclasare {

using Value = std::int32_t;
inline constexpr Value value_min = std::numeric_limits<Value>::min();
inline constexpr Value value_max = std::numeric_limits<Value>::max();

}  // namespace interclasare
