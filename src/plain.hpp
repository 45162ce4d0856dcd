// The leading digits of a text, eight at a time: the reader's short path to a plain number.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

namespace interclasare::plain {

// The most digits digits() takes: one 64-bit word's bytes.
inline constexpr unsigned word_digits = 8;

// How many decimal digits begin the eight bytes at `p`, led by 1 to 9 (1 to 8); or 0 when the
// first byte is no digit 1 to 9. In `values`, the bytes less '0', for combine(). The eight bytes
// are tested together in one 64-bit word, a few operations instead of eight turns of a loop;
// whatever follows the first non-digit cannot disturb the result, as carries and borrows only
// run towards later bytes.
inline unsigned scan(const char* p, std::uint64_t& values) {
  std::uint64_t word = 0;  // the first byte lowest
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  // A digit byte becomes 0 to 9, but the first 0 to 8 for 1 to 9: a "0" there wraps past 0x7F.
  const std::uint64_t less = word - 0x3030303030303031U;
  // A byte is a digit when it is at most 9 (the first at most 8): then neither it nor it plus
  // 0x76 (the first 0x77) reaches 0x80.
  const std::uint64_t not_digits = (less | (less + 0x7676767676767677U)) & 0x8080808080808080U;
  values = less + 1;
  return static_cast<unsigned>(std::countr_zero(not_digits)) / 8;
}

// The value of the first `count` digits (1 to 8) whose values scan() gave, combined together.
inline std::uint64_t combine(std::uint64_t values, unsigned count) {
  assert(count >= 1 && count <= word_digits);
  // The digits, as the last ones of eight (the shift masked, as the compiler cannot see that the
  // count is not 0 here).
  std::uint64_t v = values << ((64 - 8 * count) & 63U);
  v = (v * 10 + (v >> 8U)) & 0x00FF00FF00FF00FFU;    // pairs of digits
  v = (v * 100 + (v >> 16U)) & 0x0000FFFF0000FFFFU;  // groups of four
  return (v * 10000 + (v >> 32U)) & 0xFFFFFFFFU;     // all eight
}

// The value of the decimal digits that begin the eight bytes at `p`, led by 1 to 9, and in
// `count` how many there are (1 to 8); or, when the first byte is no digit 1 to 9, a count and a
// value of 0.
inline std::uint64_t digits(const char* p, unsigned& count) {
  std::uint64_t values = 0;
  count = scan(p, values);
  return count == 0 ? 0 : combine(values, count);
}

// Past the '0' bytes that begin the text at `p`, eight at a time: the first byte that is not
// one. Something other than a '0' must follow them within the bytes read, as a sentinel does.
inline const char* past_zeros(const char* p) {
  constexpr std::uint64_t zeros = 0x3030303030303030U;
  std::uint64_t word = 0;
  for (;; p += sizeof word) {
    std::memcpy(&word, p, sizeof word);
    word ^= zeros;  // a '0' becomes 0
    if (word != 0) break;
  }
  // The first byte that is not 0: the lowest in memory, whichever end the system puts first.
  const int bits =
      std::endian::native == std::endian::big ? std::countl_zero(word) : std::countr_zero(word);
  return p + bits / 8;
}

}  // namespace interclasare::plain
