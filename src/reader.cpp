// The number reader: a short path for plain numbers inside a block, a general one for the rest.
#include "reader.hpp"

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

namespace interclasare {

namespace {

// Bytes of a bad token quoted in an error message.
constexpr std::size_t quoted = 20;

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
      // Not make_unique, which would clear it; libc++ 14 lacks make_unique_for_overwrite.
      buf_(new char[block + slack]),  // NOLINT(*-avoid-c-arrays,*-make-unique)
      block_(block) {
  if (file_.get() < 0) throw system_error(name_, errno);
  // The first bytes, until they cannot begin a byte order mark: a pipe may hand them one by one.
  static constexpr std::string_view bom = "\xEF\xBB\xBF";
  std::size_t got = 0;
  while (got < bom.size() && bom.starts_with(std::string_view(buf_.get(), got))) {
    const std::ptrdiff_t n = os::read(file_.get(), buf_.get() + got, block_ - got);
    if (n < 0) throw system_error(name_, errno);
    if (n == 0) {
      at_end_ = true;
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  pos_ = buf_.get();
  end_ = pos_ + got;
  std::memset(buf_.get() + got, 0, slack);
  // A UTF-8 byte order mark, as some editors write it, is not part of the text.
  if (std::string_view(pos_, got).starts_with(bom)) pos_ += bom.size();
  line_begin_ = pos_;
}

bool Reader::refill() {
  if (line_begin_ != nullptr) line_start_ = offset(line_begin_);
  line_begin_ = nullptr;
  base_ += end_ - buf_.get();

  std::ptrdiff_t n = 0;
  if (!at_end_) {
    n = os::read(file_.get(), buf_.get(), block_);
    if (n < 0) throw system_error(name_, errno);
    at_end_ = n == 0;
  }
  pos_ = buf_.get();
  end_ = pos_ + n;
  // The sentinel stops the scanning loops at the end of the data without a bounds check; the
  // rest of the slack is zeroed too, as the eight-digit load may look past the sentinel.
  std::memset(buf_.get() + n, 0, slack);
  return n != 0;
}

// Whitespace from `p` to the next other byte or the sentinel, counting lines.
const char* Reader::skip_space(const char* p) {
  for (; is_space(*p); ++p) {
    if (*p == '\n') {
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
    nr.value = static_cast<std::int32_t>(neg ? -static_cast<std::int64_t>(value)
                                             : static_cast<std::int64_t>(value));
    nr.size = static_cast<std::uint32_t>(p - token);
    std::memcpy(nr.text.data(), token, nr.text.size());  // the slack after the block makes room
    return true;
  }
  pos_ = token;
  return next_slow(nr);
}

// Any word: one that runs across blocks, has a plus sign or leading zeros, or is bad.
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
  // The whole word, to its whitespace or the end of the file: it is a number or an error.
  std::string word;  // its first bytes, to quote
  char sign = '\0';
  std::uint64_t value = 0;
  bool digits = false;
  bool number = true;
  for (;;) {
    for (; p != end_ && !is_space(*p); ++p) {
      if (word.size() <= quoted) word += *p;
      if (is_digit(*p)) {
        digits = true;
        // Past the 32-bit range, further digits only keep it there.
        if (value <= 2147483648U) value = value * 10 + digit(*p);
      } else if (word.size() == 1 && (*p == '-' || *p == '+')) {
        sign = *p;
      } else {
        number = false;
      }
    }
    pos_ = p;
    if (p != end_ || !refill()) break;
    p = pos_;
  }
  if (!number || !digits) fail_at(at, "se astepta un numar, s-a gasit \"" + quote(word) + '"');
  if (value > (sign == '-' ? 2147483648U : 2147483647U)) {
    fail_at(at, "numar in afara intervalului -2147483648..2147483647: " + quote(word));
  }
  nr.value = static_cast<std::int32_t>(sign == '-' ? -static_cast<std::int64_t>(value)
                                                   : static_cast<std::int64_t>(value));
  nr.size = static_cast<std::uint32_t>(
      std::to_chars(nr.text.data(), nr.text.data() + nr.text.size(), nr.value).ptr -
      nr.text.data());
  return true;
}

void Reader::close() {
  if (file_.close() != 0) throw system_error(name_, errno);
}

void Reader::fail_at(std::uint64_t at, const std::string& why) const {
  const std::uint64_t start = line_begin_ != nullptr ? offset(line_begin_) : line_start_;
  throw Error(name_ + ':' + std::to_string(line_) + ':' + std::to_string(at - start + 1) + ": " +
              why);
}

}  // namespace interclasare
