// Characters typed at a Windows console, made from the UTF-16 units it hands over.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/result.hpp"

namespace interclasare {

// A console's characters as UTF-8, from its units: a surrogate pair as one character, half a
// pair as its two bytes marked (text::raw_mark) for the dialogue to refuse, and Ctrl-Z as the
// first character of a line as the end of the input, as at a console prompt.
class Typed {
 public:
  // The next unit typed: true, or false at the end of the console's input.
  using Units = std::function<os::Result<bool>(char16_t&)>;

  explicit Typed(Units units) : units_(std::move(units)) {}

  // The most bytes next() writes: a character as UTF-8, or half a pair as two marked bytes.
  static constexpr std::size_t room = 8;

  // The next character as UTF-8 in `to` (room for `room` bytes): how many bytes, 0 at the end.
  os::Result<std::size_t> next(char* to);

  // Reads the rest of the line being typed, if one was begun.
  void drop_line();

 private:
  os::Result<bool> unit(char16_t& c);

  Units units_;
  char16_t last_ = u'\n';
  char16_t pending_ = 0;  // read after half a pair, and not yet handed over
  bool ended_ = false;
};

}  // namespace interclasare
