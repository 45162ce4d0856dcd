// Text decoding: bytes of a file or of standard input to UTF-8, after a byte order mark.
#pragma once

#include <cstddef>
#include <cwchar>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/result.hpp"

namespace interclasare::os {
class Files;
}  // namespace interclasare::os

namespace interclasare::text {

// The whitespace of the number files and of the dialogue: blank, tab, LF, VT, FF and CR.
constexpr bool is_space(char c) {
  return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t';
}

// The most bytes that `raw` bytes of UTF-16 decode to: three for each byte that is no
// character, and three for an odd byte at the end.
constexpr std::size_t utf8_room(std::size_t raw) { return 3 * raw + 3; }

// Writes `c` in UTF-8 at `out` and returns the end.
char* put_utf8(char* out, char32_t c);

// In text decoded from UTF-16, a byte that is no character (half a surrogate pair, an odd last
// byte) is three bytes from raw_mark up, which UTF-8 never holds: raw_mark | b >> 6,
// raw_mark | (b >> 3 & 7), raw_mark | (b & 7). A word holding one is then no number and no name,
// and its quote can show the byte the file holds, not a character it does not.
constexpr unsigned char raw_mark = 0xf8;
constexpr std::size_t raw_mark_size = 3;  // bytes that mark one byte

// Writes the byte `b` so marked at `out` and returns the end.
char* put_raw(char* out, unsigned char b);

// Whether `c` begins (or continues) a marked byte, and the byte that the three at `p` mark.
constexpr bool is_raw(char c) { return static_cast<unsigned char>(c) >= raw_mark; }
unsigned char raw_byte(const char* p);

// Whether `text` holds a marked byte.
bool holds_raw(std::string_view text);

// The locale whose encoding typed text is in: the user's, and UTF-8 where none is set (the C
// locale's ASCII would keep no name beyond it). Set for the process, as the C library keeps it.
void use_typed_locale();

// Text typed at a terminal, in the locale's encoding (the C library's LC_CTYPE), fed a byte at
// a time as the terminal hands it over, by one rule with and without the line editor. A line is
// no names when it holds a byte that is not text there; a C1 control character (U+0080 to
// U+009F), which nothing shows and the editor takes for a key; or a letter holding a byte of
// ASCII that a name's grammar reads (BIG5, GBK and Shift-JIS hold a backslash, a quote or a
// blank inside a letter).
class TypedText {
 public:
  // 0, or at the byte that shows it the fault: os::not_text, os::control_typed or
  // os::ascii_in_letter.
  os::Code take(char c);
  // At the end of the input: os::not_text when it cut a character short.
  [[nodiscard]] os::Code end() const;

 private:
  std::mbstate_t state_{};
  bool inside_ = false;  // bytes of a letter have come, and more are wanted
  bool ascii_ = false;   // one of them a byte that a name's grammar reads
};

// What a terminal in bracketed-paste mode (which another program may have left on) puts around
// pasted text: never part of a name, the text between them taken as typed. A paste begun while
// the answers are read is read to its end mark, which may come after the last answer's line.
inline constexpr std::string_view paste_start = "\x1b[200~";
inline constexpr std::string_view paste_end = "\x1b[201~";
// Whether `bytes`, which begin with ESC, are such a mark, or may still become one.
bool is_paste_mark(std::string_view bytes);
bool may_be_paste_mark(std::string_view bytes);

// The rules a text is read by, which differ by what it is and where it comes from.
struct Rules {
  // A Ctrl-Z character (U+001A) ends a number file where only blanks and line ends follow it,
  // as Windows' `copy a+b c` leaves one; the reader judges it on the decoded text, where a 0x1A
  // byte of UTF-16 is half of a letter, never a Ctrl-Z.
  bool ctrl_z_ends = false;
  // No byte is read past the character asked for: names from standard input, which the next
  // program may read on.
  bool sparing = false;
  // UTF-16 without a mark, as cmd /u writes names on Windows, known by its first unit, whatever
  // its letter; elsewhere nothing writes it, and such bytes are a NUL in a name.
  bool utf16_without_mark = false;

  static constexpr Rules numbers(bool ctrl_z_ends) { return {ctrl_z_ends, false, false}; }
  static constexpr Rules names(bool utf16_without_mark) {
    return {false, true, utf16_without_mark};
  }
};

// Where a text's bytes come from: at most `size` of them into `to`, how many (0 at the end), or
// the system's error. A descriptor's read in the program; in tests, any split of given bytes.
using Bytes = std::function<os::Result<std::size_t>(char* to, std::size_t size)>;

// A descriptor's bytes, as the system hands them over.
Bytes bytes_of(int fd);

// Text read from one source of bytes, as UTF-8: bytes as they are, or UTF-16 (little- or
// big-endian) after its byte order mark, decoded, by the given rules. A UTF-8 byte order mark is
// handed over, for the caller to skip, so that positions can count from after it. The bytes of an
// unpaired surrogate, or an odd last byte, come through marked (raw_mark). Nothing is read
// ahead of what is asked for but the first bytes, which are read until they cannot begin a mark
// (a pipe may hand them over one by one).
class Source {
 public:
  // `raw` is the most bytes asked of one read of UTF-16, and of the first reads.
  Source(Bytes bytes, std::size_t raw, Rules rules);
  // The same of what the descriptor `fd` of `files` holds.
  Source(os::Files& files, int fd, std::size_t raw, Rules rules);

  // Reads UTF-8 into `to`, which has room for max(size, utf8_room(raw)) bytes: how many, 0 at
  // the end. At most `size` bytes of text known to be UTF-8; the first read gives the first
  // bytes, up to `raw` of them whatever `size` is, and a read of UTF-16 whole characters, up to
  // utf8_room(raw) bytes. `mark` is set to the size of a UTF-8 byte order mark that begins them.
  os::Result<std::size_t> read(char* to, std::size_t size, std::size_t& mark);

  // What the first read found: UTF-8 (bytes as they are), or UTF-16; neither before it.
  [[nodiscard]] bool utf8() const { return encoding_ == Encoding::utf8; }
  [[nodiscard]] bool utf16() const {
    return encoding_ == Encoding::utf16le || encoding_ == Encoding::utf16be;
  }

 private:
  enum class Encoding { unknown, utf8, utf16le, utf16be };

  os::Result<std::size_t> first(char* to, std::size_t& mark);
  os::Result<std::size_t> decode(char* to);
  os::Result<std::size_t> bytes(char* to, std::size_t size);

  Bytes bytes_;         // given bytes, or
  os::Files* files_{};  // a file's,
  int fd_ = -1;         // this one
  std::size_t raw_size_;
  Rules rules_;
  Encoding encoding_ = Encoding::unknown;
  std::unique_ptr<char[]> raw_;  // NOLINT(*-avoid-c-arrays): UTF-16 as read, before decoding
  std::size_t carry_ = 0;        // bytes of raw_ not yet decoded
  bool raw_end_ = false;         // the end of the UTF-16 was met
};

}  // namespace interclasare::text
