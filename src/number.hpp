// A number as read: its value, to compare, and its plain decimal text, to write.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "value.hpp"

namespace interclasare {

struct Number {
  // "-2147483648" and a line end fit; the reader copies this many bytes at once.
  static constexpr std::size_t capacity = 16;

  Value value = 0;
  std::uint32_t size = 0;             // bytes of `text` in use
  std::array<char, capacity> text{};  // no "+", no leading zeros; after them, room for the writer

  [[nodiscard]] std::string_view digits() const { return {text.data(), size}; }
};

}  // namespace interclasare
