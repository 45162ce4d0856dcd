// The number reader: a short path for plain numbers inside a block, a general one for the rest.
#include "reader.hpp"

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

namespace interclasare {

namespace {

// Bytes after a block: the sentinel, and room to copy a number's text ending just before it.
constexpr std::size_t slack = 1 + Number::capacity;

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

}  // namespace

Reader::Reader(std::string name, std::size_t block)
    : name_(std::move(name)), file_(os::open_input(name_.c_str())), buf_(block + slack) {
  if (file_.get() < 0) throw system_error(name_, errno);
  pos_ = end_ = buf_.data();
  refill();
  // A UTF-8 byte order mark, as some editors write it, is not part of the text.
  if (end_ - pos_ >= 3 && std::memcmp(pos_, "\xEF\xBB\xBF", 3) == 0) {
    pos_ += 3;
  }
  line_begin_ = pos_;
}

bool Reader::refill() {
  if (line_begin_ != nullptr) line_start_ = offset(line_begin_);
  line_begin_ = nullptr;
  base_ += end_ - buf_.data();

  std::ptrdiff_t n = 0;
  if (!at_end_) {
    n = os::read(file_.get(), buf_.data(), buf_.size() - slack);
    if (n < 0) throw system_error(name_, errno);
    at_end_ = n == 0;
  }
  // The sentinel stops the scanning loops at the end of the data without a bounds check.
  buf_[static_cast<std::size_t>(n)] = '\0';
  pos_ = buf_.data();
  end_ = pos_ + n;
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
  // The common case, kept short: at most ten digits in plain form, after "-" or no sign, ending
  // inside this block. Its text is copied as it stands, which costs far less than formatting.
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
  if (p != end_ && count >= 1 && count <= 10 && plain && value <= 2147483647U + (neg ? 1U : 0U)) {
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

// Any token: one that runs across blocks, has a plus sign or leading zeros, or is bad.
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
  const char sign = (*p == '-' || *p == '+') ? *p++ : '\0';
  const std::uint64_t limit = sign == '-' ? 2147483648U : 2147483647U;
  std::uint64_t value = 0;
  bool digits = false;
  // A number may run across blocks, and may carry any number of leading zeros.
  for (;;) {
    const char* first = p;
    for (; is_digit(*p); ++p) {
      value = value * 10 + digit(*p);
      if (value > limit) {
        pos_ = p + 1;
        out_of_range(at, sign, value);
      }
    }
    digits = digits || p != first;
    if (p != end_) break;
    pos_ = p;
    const bool more = refill();
    p = pos_;
    if (!more) break;
  }
  pos_ = p;
  if (!digits) not_a_number(at, sign);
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

// Up to `limit` bytes from pos_ to the next whitespace, marked with "..." when cut.
std::string Reader::take_word(std::size_t limit) {
  std::string word;
  while ((pos_ != end_ || refill()) && !is_space(*pos_)) {
    if (word.size() == limit) return printable(word) + "...";
    word += *pos_++;
  }
  return printable(word);
}

void Reader::fail_at(std::uint64_t at, const std::string& why) const {
  const std::uint64_t start = line_begin_ != nullptr ? offset(line_begin_) : line_start_;
  throw Error(name_ + ':' + std::to_string(line_) + ':' + std::to_string(at - start + 1) + ": " +
              why);
}

void Reader::not_a_number(std::uint64_t at, char sign) {
  const std::string found = (sign != '\0' ? std::string(1, sign) : "") + take_word(quoted);
  fail_at(at, "se astepta un numar, s-a gasit \"" + found + '"');
}

void Reader::out_of_range(std::uint64_t at, char sign, std::uint64_t value) {
  std::string digits = std::to_string(value);
  while ((pos_ != end_ || refill()) && is_digit(*pos_) && digits.size() <= quoted) {
    digits += *pos_++;
  }
  if (digits.size() > quoted) {
    digits.resize(quoted);
    digits += "...";
  }
  const std::string found = (sign != '\0' ? std::string(1, sign) : "") + digits;
  fail_at(at, "numar in afara intervalului -2147483648..2147483647: " + found);
}

}  // namespace interclasare
