// A number as read: its value, to compare, and its plain decimal text, to write.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "value.hpp"

namespace interclasare {

struct Number {
  // The longest line end of any system: CR LF.
  static constexpr std::size_t line_end_max = 2;
  // The longest number and a line end, in whole 8-byte words: the reader copies this many bytes
  // at once.
  static constexpr std::size_t capacity = (value_text_max + line_end_max + 7) / 8 * 8;
  static_assert(capacity >= value_text_max + line_end_max);

  Value value = 0;
  std::uint32_t size = 0;             // bytes of `text` in use
  std::array<char, capacity> text{};  // no "+", no leading zeros; after them, room for the writer

  [[nodiscard]] std::string_view digits() const { return {text.data(), size}; }
};

}  // namespace interclasare
