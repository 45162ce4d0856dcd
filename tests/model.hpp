// A reference model of the number files and the merge, written apart from the program's own
// reader and merge (UTF-16 decoded whole, whitespace split, std::from_chars, two indices), to
// check them against.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "invisible.hpp"
#include "value.hpp"

namespace model {

// The type of the numbers, and only that, is the program's: their range is the contract.
using interclasare::Value;

// Every read of one input: the numbers it yields, then the error that stops it, if any, as
// ":LINE:COL: reason" to follow the file's name.
struct Parsed {
  std::vector<Value> numbers;
  std::string error;
};

inline bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The length of the well-formed UTF-8 sequence at the start of `s` (Unicode's table 3-7 of
// byte ranges), or 0; and its code point in `cp`.
inline std::size_t utf8_sequence(std::string_view s, char32_t& cp) {
  struct Form {
    unsigned char lead_low, lead_high, second_low, second_high;
    std::size_t size;
  };
  static constexpr std::array<Form, 9> forms = {{{0x00, 0x7f, 0, 0, 1},
                                                 {0xc2, 0xdf, 0x80, 0xbf, 2},
                                                 {0xe0, 0xe0, 0xa0, 0xbf, 3},
                                                 {0xe1, 0xec, 0x80, 0xbf, 3},
                                                 {0xed, 0xed, 0x80, 0x9f, 3},
                                                 {0xee, 0xef, 0x80, 0xbf, 3},
                                                 {0xf0, 0xf0, 0x90, 0xbf, 4},
                                                 {0xf1, 0xf3, 0x80, 0xbf, 4},
                                                 {0xf4, 0xf4, 0x80, 0x8f, 4}}};
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  for (const Form& f : forms) {
    if (at(0) < f.lead_low || at(0) > f.lead_high) continue;
    if (s.size() < f.size) return 0;
    if (f.size > 1 && (at(1) < f.second_low || at(1) > f.second_high)) return 0;
    for (std::size_t i = 2; i < f.size; ++i) {
      if (at(i) < 0x80 || at(i) > 0xbf) return 0;
    }
    static constexpr std::array<unsigned, 5> lead_bits = {0, 0x7f, 0x1f, 0x0f, 0x07};
    cp = at(0) & lead_bits.at(f.size);
    for (std::size_t i = 1; i < f.size; ++i) cp = cp * 64 + (at(i) & 0x3fU);
    return f.size;
  }
  return 0;
}

// At most `limit` bytes, each character as is when it is visible (not a control, not one the
// program's table of invisible ones holds, not the backslash, which is no separator here), the rest
// as \xHH; "..." when cut, before a character the cut leaves in part. In text from UTF-16
// (`utf16`), three bytes F8..FF are the one byte of the file they carry, shown only when all
// three are within the limit.
inline std::string shown(std::string_view bytes, std::size_t limit, bool utf16) {
  std::string out;
  const auto hex = [&](unsigned char b) {
    std::array<char, 5> text{};
    (void)std::snprintf(text.data(), text.size(), "\\x%02x", b);
    out += text.data();
  };
  const std::string_view first = bytes.substr(0, limit);
  std::size_t i = 0;
  while (i < first.size()) {
    const auto b = static_cast<unsigned char>(first[i]);
    char32_t cp = 0;
    if (utf16 && b >= 0xf8) {
      if (i + 3 > first.size()) break;
      hex(static_cast<unsigned char>((b & 7U) * 64 +
                                     (static_cast<unsigned char>(first[i + 1]) & 7U) * 8 +
                                     (static_cast<unsigned char>(first[i + 2]) & 7U)));
      i += 3;
    } else if (const std::size_t size = utf8_sequence(bytes.substr(i), cp);
               size != 0 && cp >= 0x20 && cp != 0x7f && cp != '\\' &&
               !interclasare::invisible(cp)) {
      if (i + size > first.size()) break;  // cut by the limit
      out += first.substr(i, size);
      i += size;
    } else {
      hex(b);
      ++i;
    }
  }
  return i < bytes.size() ? out + "..." : out;
}

// UTF-16 after its byte order mark, as UTF-8: each byte of a surrogate without its pair, and
// an odd last byte, as three bytes F8..FF that carry it.
inline std::string from_utf16(std::string_view s, bool little) {
  std::string out;
  const auto raw = [&](char b) {
    const unsigned v = static_cast<unsigned char>(b);
    for (const unsigned part : {v >> 6U, (v >> 3U) & 7U, v & 7U}) {
      out += static_cast<char>(0xf8 | part);
    }
  };
  const auto put = [&](char32_t c) {
    const int extra = c < 0x80 ? 0 : c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    static constexpr std::array<unsigned, 4> lead = {0x00, 0xc0, 0xe0, 0xf0};
    out += static_cast<char>(lead.at(extra) | c >> (6 * extra));
    for (int k = extra - 1; k >= 0; --k) out += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3f));
  };
  const auto unit = [&](std::size_t i) -> char32_t {
    const auto lo = static_cast<unsigned char>(s[little ? i : i + 1]);
    const auto hi = static_cast<unsigned char>(s[little ? i + 1 : i]);
    return hi * 256U + lo;
  };
  std::size_t i = 0;
  for (; i + 1 < s.size(); i += 2) {
    const char32_t u = unit(i);
    if (u >= 0xd800 && u < 0xdc00 && i + 3 < s.size() && unit(i + 2) >= 0xdc00 &&
        unit(i + 2) < 0xe000) {
      put(0x10000 + (u - 0xd800) * 0x400 + (unit(i + 2) - 0xdc00));
      i += 2;
    } else if (u >= 0xd800 && u < 0xe000) {
      raw(s[i]);
      raw(s[i + 1]);
    } else {
      put(u);
    }
  }
  if (i < s.size()) raw(s[i]);
  return out;
}

// `ctrl_z_ends`: a Ctrl-Z character ends the text where only blanks, line ends and more Ctrl-Z
// follow it, and is an error where anything else does.
inline Parsed parse(std::string_view s, bool ctrl_z_ends = false) {
  Parsed r;
  std::size_t i = 0;
  std::size_t line = 1;
  std::size_t line_start = 0;
  std::string decoded;
  const bool utf16 = s.starts_with("\xFF\xFE") || s.starts_with("\xFE\xFF");
  if (utf16) {
    decoded = from_utf16(s.substr(2), s[0] == '\xFF');
    s = decoded;
  }
  bool text_after = false;  // after the Ctrl-Z that ends the text
  if (const std::size_t z = s.find('\x1a'); ctrl_z_ends && z != std::string_view::npos) {
    text_after =
        s.find_first_not_of(std::string_view(" \t\n\v\f\r\x1a"), z) != std::string_view::npos;
    s = s.substr(0, z);
  }
  if (!utf16 && s.starts_with("\xEF\xBB\xBF")) i = line_start = 3;
  for (;;) {
    for (; i < s.size() && is_space(s[i]); ++i) {
      // A line ends with LF, CR LF or CR.
      if (s[i] == '\r' || (s[i] == '\n' && (i == 0 || s[i - 1] != '\r'))) ++line;
      if (s[i] == '\r' || s[i] == '\n') line_start = i + 1;
    }
    if (i == s.size()) {
      if (text_after) {
        r.error = ':' + std::to_string(line) + ':' + std::to_string(i - line_start + 1) +
                  ": Ctrl-Z (0x1A) incheie textul, dar dupa el urmeaza alt text";
      }
      return r;
    }
    std::size_t end = i;
    while (end < s.size() && !is_space(s[end])) ++end;
    // Every word is a number as a whole, or the error. It is bad from its first byte that cannot
    // go on a number, or from its eleventh significant digit: whichever comes first says how.
    const std::string_view word = s.substr(i, end - i);
    const std::string where =
        ':' + std::to_string(line) + ':' + std::to_string(i - line_start + 1) + ": ";
    // Its quoted bytes (20, and one to know it was cut) alternate ASCII and NUL: UTF-16 read
    // without its mark, the message says.
    const std::string_view quoted = word.substr(0, 21);
    bool alternate = false;
    for (std::size_t nul = 0; nul < 2 && quoted.size() >= 2; ++nul) {
      bool all = true;
      for (std::size_t k = 0; k < quoted.size(); ++k) {
        const auto c = static_cast<unsigned char>(quoted[k]);
        all = all && (k % 2 == nul ? c == 0 : c != 0 && c < 0x80);
      }
      alternate = alternate || all;
    }
    const std::string not_a_number =
        where + "se astepta un numar, s-a gasit \"" + shown(word, 20, utf16) + '"' +
        (!utf16 && alternate ? "; fisierul pare text UTF-16 fara marca de ordine a octetilor (BOM)"
                             : "");
    const std::string out_of_range =
        where + "numar in afara intervalului " + std::to_string(interclasare::value_min) + ".." +
        std::to_string(interclasare::value_max) + ": " + shown(word, 20, utf16);
    const std::size_t sign = word[0] == '+' || word[0] == '-' ? 1 : 0;
    const std::string_view digits = word.substr(sign);
    const std::size_t first_bad =
        std::find_if(digits.begin(), digits.end(), [](char c) { return !is_digit(c); }) -
        digits.begin();
    const std::size_t zeros = digits.find_first_not_of('0') == std::string_view::npos
                                  ? digits.size()
                                  : digits.find_first_not_of('0');
    // More significant digits before it than the longest number has (its minus sign aside).
    const bool too_many = first_bad > zeros + std::to_string(interclasare::value_min).size() - 1;
    if (!too_many && (digits.empty() || first_bad < digits.size())) {
      r.error = not_a_number;
      return r;
    }
    std::string text(word[0] == '-' ? "-" : "");
    text += digits;
    Value value = 0;
    if (too_many ||
        std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc{}) {
      r.error = out_of_range;
      return r;
    }
    if (!r.numbers.empty() && value < r.numbers.back()) {
      r.error = where + std::to_string(value) + " este mai mic decat numarul dinaintea lui, " +
                std::to_string(r.numbers.back()) + ": fisierul nu este sortat";
      return r;
    }
    r.numbers.push_back(value);
    i = end;
  }
}

// The merged output, LF line ends, and the error that stopped it, if any, with its file's name.
struct Merged {
  std::string out;
  std::string error;
};

// How an error after the output was begun ends: the output named, and the lines it holds.
inline std::string incomplete(const std::string& out, std::size_t lines) {
  std::string count = std::to_string(lines) + " numere";
  if (lines == 1) count = "un numar";
  if (lines % 100 >= 20 || (lines >= 100 && lines % 100 == 0)) {
    count = std::to_string(lines) + " de numere";
  }
  return "; " + out + " este incomplet, are doar " + count;
}

inline Merged merge(std::string_view in1, std::string_view in2, const std::string& name1,
                    const std::string& name2, const std::string& out = "c.txt",
                    bool ctrl_z_ends = false) {
  const Parsed a = parse(in1, ctrl_z_ends);
  const Parsed b = parse(in2, ctrl_z_ends);
  Merged m;
  std::size_t i = 0;
  std::size_t j = 0;
  std::size_t lines = 0;
  bool begun = false;  // both first numbers read: the output is open and emptied
  // Reading past the numbers meets the error, if there is one, and it ends everything.
  const auto stops = [&](const Parsed& p, std::size_t k, const std::string& name) {
    if (k < p.numbers.size() || p.error.empty()) return false;
    m.error = name + p.error + (begun ? incomplete(out, lines) : "");
    return true;
  };
  const auto put = [&](Value v) {
    m.out += std::to_string(v) + '\n';
    ++lines;
  };
  if (stops(a, 0, name1) || stops(b, 0, name2)) return m;
  begun = true;
  while (i < a.numbers.size() && j < b.numbers.size()) {
    if (a.numbers[i] <= b.numbers[j]) {
      put(a.numbers[i]);
      if (stops(a, ++i, name1)) return m;
    } else {
      put(b.numbers[j]);
      if (stops(b, ++j, name2)) return m;
    }
  }
  for (; i < a.numbers.size(); ++i) {
    put(a.numbers[i]);
    if (stops(a, i + 1, name1)) return m;
  }
  for (; j < b.numbers.size(); ++j) {
    put(b.numbers[j]);
    if (stops(b, j + 1, name2)) return m;
  }
  return m;
}

}  // namespace model
