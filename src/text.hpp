// Text decoding: bytes of a file or of standard input to UTF-8, after a byte order mark.
#pragma once

#include <cstddef>
#include <memory>

namespace interclasare::text {

// The whitespace of the number files and of the dialogue: blank, tab, LF, VT, FF and CR.
constexpr bool is_space(char c) {
  return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t';
}

// The most bytes that `raw` bytes of UTF-16 decode to: three for each byte that is no
// character, and three for an odd byte at the end.
constexpr std::size_t utf8_room(std::size_t raw) { return 3 * raw + 3; }

// In text decoded from UTF-16, a byte that is no character is three bytes from raw_mark up:
// raw_mark | b >> 6, raw_mark | (b >> 3 & 7), raw_mark | (b & 7).
constexpr unsigned char raw_mark = 0xf8;

// Writes the byte `b` so marked at `out` and returns the end.
char* put_raw(char* out, unsigned char b);

// Text read from one descriptor, as UTF-8: bytes as they are, or UTF-16 (little- or big-endian)
// after its byte order mark, decoded. Where text files end at Ctrl-Z (Windows), a 0x1A byte of
// UTF-8 text is its end. A UTF-8 byte order mark is handed over, for the caller to
// skip, so that positions can count from after it. The bytes of an unpaired surrogate, or an
// odd last byte, come through marked (raw_mark). Nothing is read ahead of what is asked for but the
// first bytes, which are read until they cannot begin a mark (a pipe may hand them over one by
// one).
class Source {
 public:
  // What is read: a number file, or names from standard input, which the next program may read
  // on, so that no byte is read past the character asked for; and as cmd /u writes them, names
  // may be UTF-16 without a mark, known by an ASCII character and a NUL.
  enum class Use { numbers, names };

  // `raw` is the most bytes asked of one read of UTF-16, and of the first reads.
  Source(int fd, std::size_t raw, Use use = Use::numbers);

  // Reads at most `size` bytes of UTF-8 into `to`, which has room for max(size, utf8_room(raw))
  // bytes: how many, 0 at the end, -1 with errno. `mark` is set to the size of a UTF-8 byte
  // order mark that begins them.
  std::ptrdiff_t read(char* to, std::size_t size, std::size_t& mark);

  [[nodiscard]] bool utf16() const { return encoding_ != Encoding::utf8; }

 private:
  enum class Encoding { unknown, utf8, utf16le, utf16be };

  std::ptrdiff_t first(char* to, std::size_t& mark);
  std::ptrdiff_t bytes(char* to, std::size_t size);
  std::ptrdiff_t decode(char* to);

  int fd_;
  std::size_t raw_size_;
  bool sparing_;
  bool ctrl_z_ends_;
  bool ended_ = false;  // a Ctrl-Z ended the text
  Encoding encoding_ = Encoding::unknown;
  std::unique_ptr<char[]> raw_;  // NOLINT(*-avoid-c-arrays): UTF-16 as read, before decoding
  std::size_t carry_ = 0;        // bytes of raw_ not yet decoded
  bool raw_end_ = false;         // the end of the UTF-16 was met
};

}  // namespace interclasare::text
