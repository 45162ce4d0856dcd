// How messages show names and words: as typed where that is safe, else byte by byte as \xHH.
#include "shown.hpp"

#include <array>
#include <string_view>

#include "invisible.hpp"
#include "platform/traits.hpp"
#include "text.hpp"

namespace interclasare {

namespace {

std::string hex(unsigned char b) {
  static constexpr std::array<char, 17> digits{"0123456789abcdef"};
  return {'\\', 'x', digits.at(b >> 4U), digits.at(b & 0xfU)};
}

// The length of the UTF-8 sequence at the start of `s` if it is valid (as the standard defines
// it: lead bytes C2 to F4, no overlong form, no surrogate, nothing past U+10FFFF) and a visible
// character, not a control (C0, DEL or C1) nor an invisible one; else 0. On POSIX systems a
// backslash is escaped too, so that a name holding `\x0a` cannot pass for a line end.
std::size_t shown_as_is(std::string_view s) {
  const auto b = static_cast<unsigned char>(s[0]);
  if (b < 0x80) return b >= 0x20 && b != 0x7f && (b != '\\' || os::backslash_separates) ? 1 : 0;
  if (b < 0xc2 || b > 0xf4) return 0;
  const std::size_t size = b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : 2;
  if (s.size() < size) return 0;
  char32_t cp = b & (0x7fU >> size);
  for (std::size_t i = 1; i < size; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xc0U) != 0x80) return 0;
    cp = cp << 6U | (c & 0x3fU);
  }
  static constexpr std::array<char32_t, 5> least{0, 0, 0x80, 0x800, 0x10000};
  const bool valid = cp >= least.at(size) && cp <= 0x10ffff && (cp < 0xd800 || cp > 0xdfff);
  return valid && !invisible(cp) ? size : 0;
}

}  // namespace

std::string shown_word(std::string_view word, bool decoded) {
  const std::string_view first = word.substr(0, quote_max);
  std::string out;
  std::size_t i = 0;
  while (i < first.size()) {
    const std::string_view rest = first.substr(i);
    // A backslash in a word is never a separator, on any system: always escaped.
    const std::size_t size = first[i] == '\\' ? 0 : shown_as_is(word.substr(i));
    if (decoded && text::is_raw(first[i])) {
      if (rest.size() < text::raw_mark_size) break;  // a byte only in part within the quote
      out += hex(text::raw_byte(&first[i]));
      i += text::raw_mark_size;
    } else if (size != 0) {
      if (size > rest.size()) break;  // a character only in part within the quote
      out.append(rest.substr(0, size));
      i += size;
    } else {
      out += hex(static_cast<unsigned char>(first[i++]));
    }
  }
  return i < word.size() ? out + "..." : out;
}

std::string shown_name(const std::string& name) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    if (const std::size_t size = shown_as_is(std::string_view(name).substr(i)); size != 0) {
      out.append(name, i, size);
      i += size;
    } else {
      out += hex(static_cast<unsigned char>(name[i++]));
    }
  }
  return out;
}

}  // namespace interclasare
