// The number reader: a short path for plain numbers inside a block, a general one for the rest.
#include "reader.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <utility>

namespace interclasare {

namespace {

// Bytes of a bad token quoted in an error message.
constexpr std::size_t quoted = 20;

constexpr const char* not_a_number = "se astepta un numar, s-a gasit ";
constexpr const char* out_of_range = "numar in afara intervalului -2147483648..2147483647: ";

// The byte order marks: UTF-8, UTF-16 little-endian, UTF-16 big-endian.
constexpr std::array<std::string_view, 3> marks = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};

constexpr char32_t replacement = 0xfffd;

// The most bytes that `raw` bytes of UTF-16 decode to: three for each unit, and three for an
// odd byte at the end.
constexpr std::size_t utf16_room(std::size_t raw) { return raw / 2 * 3 + 3; }

// The byte before a block, the block or what UTF-16 read `raw` bytes at a time decodes to, and
// the slack after it.
constexpr std::size_t buffer_size(std::size_t block, std::size_t raw) {
  return 1 + std::max(block, utf16_room(raw)) + Reader::slack;
}

// Writes `c` in UTF-8 at `out` and returns the end.
char* put_utf8(char* out, char32_t c) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xc0 | c >> 6U);
    *out++ = static_cast<char>(0x80 | (c & 0x3fU));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xe0 | c >> 12U);
    *out++ = static_cast<char>(0x80 | (c >> 6U & 0x3fU));
    *out++ = static_cast<char>(0x80 | (c & 0x3fU));
  } else {
    *out++ = static_cast<char>(0xf0 | c >> 18U);
    *out++ = static_cast<char>(0x80 | (c >> 12U & 0x3fU));
    *out++ = static_cast<char>(0x80 | (c >> 6U & 0x3fU));
    *out++ = static_cast<char>(0x80 | (c & 0x3fU));
  }
  return out;
}

bool is_space(char c) { return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t'; }

// The digit's value, or more than 9 when `c` is not a digit.
unsigned digit(char c) { return static_cast<unsigned char>(c) - unsigned{'0'}; }

bool is_digit(char c) { return digit(c) <= 9; }

// The value of the decimal digits that begin the eight bytes at `p`, and in `count` how many
// there are (0 to 8). The eight bytes are tested and combined together in one 64-bit word, a
// few operations instead of eight turns of a loop; whatever follows the first non-digit cannot
// disturb the result, as carries and borrows only run towards later bytes.
std::uint64_t leading_digits(const char* p, unsigned& count) {
  std::uint64_t word = 0;  // the first byte lowest
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, p, sizeof word);
  } else {
    for (int i = 7; i >= 0; --i) word = word << 8U | static_cast<unsigned char>(p[i]);
  }
  const std::uint64_t values = word - 0x3030303030303030U;  // a digit byte becomes 0 to 9
  // A byte is a digit when it is at most 9: then neither it nor it plus 0x76 reaches 0x80.
  const std::uint64_t not_digits = (values | (values + 0x7676767676767676U)) & 0x8080808080808080U;
  count = static_cast<unsigned>(std::countr_zero(not_digits)) / 8;
  if (count == 0) return 0;
  std::uint64_t v = values << (64 - 8 * count);      // the digits, as the last ones of eight
  v = (v * 10 + (v >> 8U)) & 0x00FF00FF00FF00FFU;    // pairs of digits
  v = (v * 100 + (v >> 16U)) & 0x0000FFFF0000FFFFU;  // groups of four
  return (v * 10000 + (v >> 32U)) & 0xFFFFFFFFU;     // all eight
}

// A word as the error message shows it: its first bytes, printable, "..." when cut.
std::string quote(const std::string& word) {
  return word.size() > quoted ? printable(word.substr(0, quoted)) + "..." : printable(word);
}

}  // namespace

Reader::Reader(const os::Name& name, std::size_t block)
    : name_(shown_name(os::display(name))),
      file_(os::open_input(name)),
      block_(block),
      raw_size_(2 * std::max<std::size_t>(2, block / 3)),
      // Not make_unique, which would clear it; libc++ 14 lacks make_unique_for_overwrite.
      buf_(new char[buffer_size(block, raw_size_)]),  // NOLINT(*-avoid-c-arrays,*-make-unique)
      data_(buf_.get() + 1) {
  if (file_.get() < 0) throw system_error(name_, errno);
  pos_ = end_ = line_begin_ = data_;
  data_[-1] = '\0';
  std::memset(data_, 0, slack);
}

bool Reader::refill() {
  if (line_begin_ != nullptr) line_start_ = offset(line_begin_);
  line_begin_ = nullptr;
  base_ += end_ - data_;
  if (end_ != data_) data_[-1] = end_[-1];

  std::size_t n = 0;
  std::size_t skip = 0;  // a byte order mark
  if (!at_end_) {
    switch (encoding_) {
      case Encoding::unknown:
        n = read_first(skip);
        break;
      case Encoding::utf8:
        n = read_into(data_, block_);
        break;
      default:
        n = read_utf16();
    }
    at_end_ = n == 0;
  }
  pos_ = data_ + skip;
  end_ = data_ + n;
  // A CR LF split between blocks: the CR counted its line, and the LF will count it again.
  if (n != 0 && data_[0] == '\n' && data_[-1] == '\r') --line_;
  // Columns count from after a byte order mark: it is not part of the text.
  if (skip != 0) line_start_ = skip;
  // The sentinel stops the scanning loops at the end of the data without a bounds check; the
  // rest of the slack is zeroed too, as the eight-digit load may look past the sentinel.
  std::memset(data_ + n, 0, slack);
  return n != 0;
}

// One read of at most `size` bytes into `to`: how many, 0 at the end of the file.
std::size_t Reader::read_into(char* to, std::size_t size) {
  const std::ptrdiff_t n = os::read(file_.get(), to, size);
  if (n < 0) throw system_error(name_, errno);
  return static_cast<std::size_t>(n);
}

// The first bytes, until they cannot begin a byte order mark (a pipe may hand them one by one),
// which sets the encoding. `skip` is the size of a UTF-8 mark.
std::size_t Reader::read_first(std::size_t& skip) {
  std::size_t got = 0;
  const auto may_become_a_mark = [&] {
    return std::any_of(marks.begin(), marks.end(), [&](std::string_view mark) {
      return got < mark.size() && mark.starts_with(std::string_view(data_, got));
    });
  };
  // No more than UTF-16 may hold after its mark, so that what follows it fits in raw_.
  while (may_become_a_mark()) {
    const std::size_t n = read_into(data_ + got, raw_size_ - got);
    if (n == 0) break;
    got += n;
  }
  const std::string_view first(data_, got);
  if (first.starts_with(marks[1]) || first.starts_with(marks[2])) {
    encoding_ = first.starts_with(marks[1]) ? Encoding::utf16le : Encoding::utf16be;
    raw_.reset(new char[raw_size_]);  // NOLINT(*-avoid-c-arrays,*-make-unique)
    carry_ = got - 2;
    std::memcpy(raw_.get(), data_ + 2, carry_);
    return read_utf16();
  }
  encoding_ = Encoding::utf8;
  if (first.starts_with(marks[0])) skip = marks[0].size();
  return got;
}

// UTF-16 decoded to UTF-8 in data_: at least one character, or 0 at the end. An unpaired
// surrogate or a last odd byte becomes U+FFFD, which, like any letter, makes its word bad.
std::size_t Reader::read_utf16() {
  const bool little = encoding_ == Encoding::utf16le;
  const auto unit = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(raw_[i]);
    const auto b = static_cast<unsigned char>(raw_[i + 1]);
    return little ? a | b << 8U : a << 8U | b;
  };
  char* out = data_;
  for (;;) {
    std::size_t i = 0;
    while (carry_ - i >= 2) {
      char32_t c = unit(i);
      std::size_t used = 2;
      if (c >= 0xd800 && c <= 0xdbff) {
        if (carry_ - i < 4 && !raw_end_) break;  // its pair is still to come
        const char32_t low = carry_ - i >= 4 ? unit(i + 2) : 0;
        if (low >= 0xdc00 && low <= 0xdfff) {
          c = 0x10000 + ((c - 0xd800) << 10U) + (low - 0xdc00);
          used = 4;
        } else {
          c = replacement;
        }
      } else if (c >= 0xdc00 && c <= 0xdfff) {
        c = replacement;
      }
      out = put_utf8(out, c);
      i += used;
    }
    if (raw_end_ && i < carry_) {
      out = put_utf8(out, replacement);
      i = carry_;
    }
    carry_ -= i;
    std::memmove(raw_.get(), raw_.get() + i, carry_);
    if (out != data_ || raw_end_) return static_cast<std::size_t>(out - data_);
    const std::size_t n = read_into(raw_.get() + carry_, raw_size_ - carry_);
    raw_end_ = n == 0;
    carry_ += n;
  }
}

// Whitespace from `p` to the next other byte or the sentinel, counting lines: LF, CR LF or CR.
// An LF is taken with the CR before it; one that begins the next block, refill() allows for.
const char* Reader::skip_space(const char* p) {
  for (; is_space(*p); ++p) {
    if (*p == '\n') {
      ++line_;
      line_begin_ = p + 1;
    } else if (*p == '\r') {
      if (p[1] == '\n') ++p;
      ++line_;
      line_begin_ = p + 1;
    }
  }
  return p;
}

bool Reader::next(Number& nr) {
  // The common case, kept short: at most ten digits in plain form, after "-" or no sign, and
  // whitespace after them inside this block. Its text is copied as it stands, which costs far
  // less than formatting.
  const char* const token = skip_space(pos_);
  const bool neg = *token == '-';
  const char* const digits = token + (neg ? 1 : 0);
  unsigned eight = 0;
  std::uint64_t value = leading_digits(digits, eight);
  const char* p = digits + eight;
  if (eight == 8) {
    for (unsigned d = 0; (d = digit(*p)) <= 9; ++p) value = value * 10 + d;
  }
  const auto count = static_cast<std::size_t>(p - digits);
  const bool plain = *digits != '0' || (count == 1 && !neg);  // not "007", nor "-0"
  // The sentinel is not whitespace, so a number that may go on in the next block goes slowly.
  if (is_space(*p) && count >= 1 && count <= 10 && plain &&
      value <= 2147483647U + (neg ? 1U : 0U)) {
    pos_ = p;
    const auto v = static_cast<std::int32_t>(neg ? -static_cast<std::int64_t>(value)
                                                 : static_cast<std::int64_t>(value));
    if (v < last_) unsorted(offset(token), v);
    last_ = v;
    nr.value = v;
    nr.size = static_cast<std::uint32_t>(p - token);
    std::memcpy(nr.text.data(), token, nr.text.size());  // the slack after the block makes room
    return true;
  }
  pos_ = token;
  return next_slow(nr);
}

// Any word: one that runs across blocks, has a plus sign or leading zeros, or is bad. A bad word
// is read only until the quote of it is in hand, so that it costs little however long it runs.
bool Reader::next_slow(Number& nr) {
  const char* p = pos_;
  for (;;) {
    p = skip_space(p);
    if (p != end_) break;
    pos_ = p;
    if (!refill()) return false;
    p = pos_;
  }
  const std::uint64_t at = offset(p);
  std::string word;  // its first bytes, to quote
  char sign = '\0';
  std::uint64_t value = 0;
  unsigned significant = 0;  // digits after the leading zeros
  bool digits = false;
  const char* bad = nullptr;  // why the word is not a number, known at its first telling byte
  const auto quoted_enough = [&] { return bad != nullptr && word.size() > quoted; };
  for (;;) {
    for (; p != end_ && !is_space(*p) && !quoted_enough(); ++p) {
      if (word.size() <= quoted) word += *p;
      if (bad != nullptr) continue;
      if (is_digit(*p)) {
        digits = true;
        if (significant != 0 || *p != '0') ++significant;
        // Eleven significant digits are past the range, whatever follows.
        if (significant > 10) bad = out_of_range;
        value = value * 10 + digit(*p);
      } else if (word.size() == 1 && (*p == '-' || *p == '+')) {
        sign = *p;
      } else {
        bad = not_a_number;
      }
    }
    pos_ = p;
    if (p != end_ || quoted_enough() || !refill()) break;
    p = pos_;
  }
  if (bad == nullptr && !digits) bad = not_a_number;
  if (bad == nullptr && value > (sign == '-' ? 2147483648U : 2147483647U)) bad = out_of_range;
  if (bad == not_a_number) fail_at(at, std::string(bad) + '"' + quote(word) + '"');
  if (bad == out_of_range) fail_at(at, bad + quote(word));
  const auto v = static_cast<std::int32_t>(sign == '-' ? -static_cast<std::int64_t>(value)
                                                       : static_cast<std::int64_t>(value));
  if (v < last_) unsorted(at, v);
  last_ = v;
  nr.value = v;
  nr.size = static_cast<std::uint32_t>(
      std::to_chars(nr.text.data(), nr.text.data() + nr.text.size(), nr.value).ptr -
      nr.text.data());
  return true;
}

void Reader::close() {
  if (file_.close() != 0) throw system_error(name_, errno);
}

void Reader::unsorted(std::uint64_t at, std::int32_t value) const {
  fail_at(at, std::to_string(value) + " este mai mic decat numarul dinaintea lui, " +
                  std::to_string(last_) + ": fisierul nu este sortat");
}

void Reader::fail_at(std::uint64_t at, const std::string& why) const {
  const std::uint64_t start = line_begin_ != nullptr ? offset(line_begin_) : line_start_;
  throw Error(name_ + ':' + std::to_string(line_) + ':' + std::to_string(at - start + 1) + ": " +
              why);
}

}  // namespace interclasare
