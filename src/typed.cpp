// Characters typed at a console: pairs joined, halves marked, Ctrl-Z at a line's start its end.
#include "typed.hpp"

#include <array>
#include <utility>

#include "text.hpp"

namespace interclasare {

namespace {

bool is_high(char16_t c) { return c >= 0xd800 && c <= 0xdbff; }
bool is_low(char16_t c) { return c >= 0xdc00 && c <= 0xdfff; }

}  // namespace

os::Result<std::size_t> Typed::next(char* to) {
  if (ended_) return {0, 0};  // after half a pair that the end cut short
  const bool line_start = last_ == u'\n';
  std::array<char16_t, 2> units{};
  if (const os::Result<bool> r = unit(units[0]); !r.value) return {0, r.error};
  if (units[0] == u'\x1a' && line_start) return {0, 0};
  char32_t c = units[0];
  bool half = is_high(units[0]) || is_low(units[0]);
  if (is_high(units[0])) {
    const os::Result<bool> r = unit(units[1]);
    if (!r.ok()) return {0, r.error};
    if (r.value && is_low(units[1])) {
      c = 0x10000 + ((c - 0xd800) << 10U) + (units[1] - 0xdc00U);
      half = false;
    } else if (r.value) {
      pending_ = units[1];  // the next character's, not this one's
      last_ = units[0];
    }
  }
  if (half) {
    const auto u = static_cast<unsigned>(units[0]);
    return {static_cast<std::size_t>(text::put_raw(text::put_raw(to, u & 0xffU), u >> 8U) - to), 0};
  }
  return {static_cast<std::size_t>(text::put_utf8(to, c) - to), 0};
}

void Typed::drop_line() {
  char16_t c = 0;
  while (!ended_ && last_ != u'\n' && unit(c).value) {
  }
}

os::Result<bool> Typed::unit(char16_t& c) {
  if (pending_ != 0) {
    c = last_ = std::exchange(pending_, 0);
    return {true, 0};
  }
  const os::Result<bool> r = units_(c);
  if (!r.ok()) return r;
  ended_ = !r.value;
  if (r.value) last_ = c;
  return r;
}

}  // namespace interclasare
