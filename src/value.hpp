// The type of every number in the files, and its range: the one place they are spelled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace interclasare {

using Value = std::int32_t;
inline constexpr Value value_min = std::numeric_limits<Value>::min();
inline constexpr Value value_max = std::numeric_limits<Value>::max();

// Magnitudes are built in this type: value_min's fits, as do value_digits digits of any kind.
using Magnitude = std::uint64_t;
static_assert(std::is_integral_v<Value> && std::is_signed_v<Value>);
static_assert(std::numeric_limits<Value>::digits < std::numeric_limits<Magnitude>::digits);

// The largest magnitude of a number, which a minus sign allows one more than.
inline constexpr Magnitude magnitude_max = value_max;

// Digits of the largest magnitude (value_min's: a power of two is never one of ten).
inline constexpr unsigned value_digits = [] {
  unsigned n = 0;
  for (Magnitude m = magnitude_max + 1; m != 0; m /= 10) ++n;
  return n;
}();
static_assert(value_digits <= std::numeric_limits<Magnitude>::digits10);

// The longest text of a number: value_min's, with its minus sign.
inline constexpr std::size_t value_text_max = 1 + value_digits;

}  // namespace interclasare
