// The number reader: a short path for plain numbers inside a block, a general one for the rest.
#include "reader.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cstring>
#include <string_view>
#include <utility>

#include "plain.hpp"
#include "shown.hpp"
#include "words.hpp"

namespace interclasare {

namespace {

// An open input, or the error that stopped it, named.
int opened(const os::Result<int>& fd, const std::string& name, const os::Name& path) {
  if (!fd.ok()) throw not_opened(name, fd.error, os::name_fault(path, fd.error));
  return fd.value;
}

// Whether a word is ASCII with a NUL before or after each byte: text in UTF-16, read without
// the byte order mark that would have said so.
bool utf16_like(std::string_view word) {
  if (word.size() < 2) return false;
  for (const std::size_t nul_at : {0U, 1U}) {
    bool alike = true;
    for (std::size_t i = 0; i < word.size() && alike; ++i) {
      const auto c = static_cast<unsigned char>(word[i]);
      alike = i % 2 == nul_at ? c == 0 : c != 0 && c < 0x80;
    }
    if (alike) return true;
  }
  return false;
}

// Why a word is not a number, known at its first telling byte.
enum class Fault { none, not_a_number, out_of_range };

// Bytes asked of one read of UTF-16 for blocks of `block` bytes: they decode to no more.
constexpr std::size_t raw_size(std::size_t block) {
  return 2 * std::max<std::size_t>(2, block / 3);
}

// The byte before a block, the block or what UTF-16 decodes to, and the slack after it.
constexpr std::size_t buffer_size(std::size_t block) {
  return 1 + std::max(block, text::utf8_room(raw_size(block))) + Reader::slack;
}

using text::is_space;

// The digit's value, or more than 9 when `c` is not a digit.
unsigned digit(char c) { return static_cast<unsigned char>(c) - unsigned{'0'}; }

bool is_digit(char c) { return digit(c) <= 9; }

// Takes the digits from the N-th on, up to the type's, one at a time from `p`: false when, with
// all of them, the magnitude is past the range (past the largest, only value_min's is in it).
// Unrolled by the compiler, as written out by hand.
template <unsigned N>
bool more_digits(const char*& p, Magnitude& value, bool neg) {
  if constexpr (N > value_digits) {
    return true;
  } else {
    const unsigned d = digit(*p);
    if (d > 9) return true;
    value = value * 10 + d;
    ++p;
    if constexpr (N == value_digits) {
      return value <= magnitude_max || (neg && value == magnitude_max + 1);
    } else {
      return more_digits<N + 1>(p, value, neg);
    }
  }
}

// The magnitude negated for a minus, in unsigned arithmetic, where value_min's cannot overflow.
Value signed_value(Magnitude value, bool neg) {
  const Magnitude sign = 0 - static_cast<Magnitude>(neg);  // all ones for a minus
  return static_cast<Value>((value ^ sign) - sign);
}

}  // namespace

Reader::Reader(os::Files& files, const os::Name& name, std::size_t block, text::Rules text_rules)
    : Reader(files, shown_name(os::display(name)), name, block, text_rules) {}

Reader::Reader(std::string name, text::Bytes bytes, std::size_t block, text::Rules text_rules)
    : Reader(std::move(name), nullptr, -1, std::move(bytes), block, text_rules) {}

Reader::Reader(os::Files& files, const std::string& name, const os::Name& path, std::size_t block,
               text::Rules text_rules)
    : Reader(name, &files, opened(files.open_input(path), name, path), nullptr, block, text_rules) {
}

// A file's reader has its files and descriptor, and no bytes given; the other, bytes alone.
Reader::Reader(std::string name, os::Files* files, int fd, text::Bytes bytes, std::size_t block,
               text::Rules text_rules)
    : name_(std::move(name)),
      file_(files, fd),
      block_(block),
      ctrl_z_ends_(text_rules.ctrl_z_ends),
      text_(fd >= 0 ? text::Source(*files, fd, raw_size(block), text_rules)
                    : text::Source(std::move(bytes), raw_size(block), text_rules)),
      // Not make_unique, which would clear it; libc++ 14 lacks make_unique_for_overwrite.
      buf_(new char[buffer_size(block)]),  // NOLINT(*-avoid-c-arrays,*-make-unique)
      data_(buf_.get() + 1),
      awaited_(fd < 0) {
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
    if (!std::exchange(awaited_, true)) {
      if (const os::Code e = file_.files().await_input(file_.get()); e != 0) {
        throw system_error(name_, e);
      }
    }
    const os::Result<std::size_t> got = text_.read(data_, block_, skip);
    if (!got.ok()) throw system_error(name_, got.error);
    n = got.value;
    assert(n <= std::max(block_, text::utf8_room(raw_size(block_))) && skip <= n);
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
  assert(*end_ == '\0');
  return n != 0;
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

// The separator after a number at `p`, taken with the number as the short path takes it, so
// that the next one begins at once: a blank, a tab, LF, CR LF or CR, counting the line. Anything
// else (more whitespace, the end of the block) is left for the next number. The position after
// it, or `p`.
const char* Reader::take_separator(const char* p) {
  if (*p == ' ' || *p == '\t') return p + 1;
  if (*p == '\n' || *p == '\r') {
    p += *p == '\r' && p[1] == '\n' ? 2 : 1;
    ++line_;
    line_begin_ = p;
  }
  return p;
}

// The common case, kept short: at most value_digits digits in plain form, led by 1 to 9, after a
// sign or none, from where the separator of the number before ended, and a separator after them
// inside this block. Its text is copied as it stands, but for a plus, which costs far less than
// formatting. Leading zeros, or "0", take a branch of their own, more whitespace a short call;
// anything else, the general path.
bool Reader::next(Number& nr) {
  const char* const token = pos_;
  const auto sign = static_cast<unsigned char>(*token);
  const bool neg = sign == '-';
  const char* const text = token + static_cast<int>(sign == '+');  // written without a plus
  const char* const digits = text + static_cast<int>(neg);
  unsigned count = 0;
  const Magnitude value = plain::digits(digits, count);
  if (count == 0) [[unlikely]] {
    return short_zeros(token, digits, neg, nr);
  }
  return short_finish<false>(token, text, digits, count, value, neg, nr);
}

// Leading zeros (any count of them) or "0", after a sign or none: read as plain numbers are, and
// written plain. The text is copied from the last zero when it stands for the number or gives
// its place to a minus. Whitespace that the separator before did not take is skipped by a call;
// anything else goes the general way.
bool Reader::short_zeros(const char* token, const char* zeros, bool neg, Number& nr) {
  if (*zeros != '0') {  // no digit, or one that is not a number's
    return is_space(*token) ? after_space(token, nr) : next_slow(nr);
  }
  const char* const digits = plain::past_zeros(zeros);
  assert(digits > zeros);  // the zero that the text may begin at is the word's
  const char* const text = digits - static_cast<int>(neg);
  std::uint64_t values = 0;
  const unsigned count = plain::scan(digits, values);
  // Eight digits apart, as their combining is then a few operations fewer.
  if (count == plain::word_digits) [[likely]] {
    return short_finish<true>(token, text, digits, plain::word_digits,
                              plain::combine(values, plain::word_digits), neg, nr);
  }
  if (count == 0) {  // zero itself, written from the last zero whatever its sign
    return short_finish<true>(token, digits - 1, digits, 0, 0, neg, nr);
  }
  return short_finish<true>(token, text, digits, count, plain::combine(values, count), neg, nr);
}

template <bool FromZero>
bool Reader::short_finish(const char* token, const char* text, const char* digits, unsigned count,
                          Magnitude value, bool neg, Number& nr) {
  const char* p = digits + count;
  // Eight digits are below the range's end; the digits after them, up to the type's, are taken
  // one by one, and only with all of them can it be past. One more is the general path's to
  // refuse.
  static_assert(value_digits > plain::word_digits, "the short path checks the range after eight");
  if (count == plain::word_digits && !more_digits<plain::word_digits + 1>(p, value, neg))
      [[unlikely]] {
    return next_slow(nr);
  }
  const Value v = signed_value(value, neg);
  // One separator after it, taken with it: LF, CR LF, CR, a blank or a tab; its line counted after
  // the order is checked, which names the number's line. The sentinel after the block is none,
  // so a number that may go on in the next block goes the general way.
  const char* after = p + 1;
  switch (*p) {
    case '\r':
      after += static_cast<int>(p[1] == '\n');  // CR LF; a CR alone ends its line too
      [[fallthrough]];
    case '\n':
      if (v < last_) unsorted(offset(token), v);
      ++line_;
      line_begin_ = after;
      break;
    case ' ':
    case '\t':
      if (v < last_) unsorted(offset(token), v);
      break;
    default:
      return next_slow(nr);
  }
  pos_ = after;
  last_ = v;
  nr.value = v;
  nr.size = static_cast<std::uint32_t>(p - text);
  std::memcpy(nr.text.data(), text, nr.text.size());  // the slack after the block makes room
  if constexpr (FromZero) {
    if (v < 0) nr.text[0] = '-';  // over the last zero
  }
  return true;
}

// More whitespace than the separator the number before took, at `p`: past it, and the short
// path again.
bool Reader::after_space(const char* p, Number& nr) {
  pos_ = skip_space(p);
  return next(nr);
}

// Any word: one that runs across blocks or is bad, and whitespace the short path does not take.
// A bad word is read only until the quote of it is in hand, so that it costs little however
// long it runs.
bool Reader::next_slow(Number& nr) {
  const char* p = pos_;
  for (;;) {
    p = skip_space(p);
    if (p != end_) break;
    pos_ = p;
    if (!refill()) return false;
    p = pos_;
  }
  if (ctrl_z_ends_ && *p == ctrl_z) return after_ctrl_z(p);
  if (p != pos_) {  // the short path once more, after whitespace it did not take
    pos_ = p;
    return next(nr);
  }
  const std::uint64_t at = offset(p);
  // Its first bytes, to quote, kept here: no word allocates, however it runs across blocks.
  std::array<char, quote_kept> kept{};
  std::size_t size = 0;
  char sign = '\0';
  Magnitude value = 0;
  unsigned significant = 0;  // digits after the leading zeros
  bool digits = false;
  Fault bad = Fault::none;
  const auto quoted_enough = [&] { return bad != Fault::none && size == kept.size(); };
  for (;;) {
    for (; p != end_ && !ends_word(*p) && !quoted_enough(); ++p) {
      const bool first = size == 0;
      if (size < kept.size()) kept.at(size++) = *p;
      if (bad != Fault::none) continue;
      if (is_digit(*p)) {
        digits = true;
        if (significant != 0 || *p != '0') ++significant;
        // One significant digit more than the type has is past the range, whatever follows.
        if (significant > value_digits) bad = Fault::out_of_range;
        value = value * 10 + digit(*p);
      } else if (first && (*p == '-' || *p == '+')) {
        sign = *p;
      } else {
        bad = Fault::not_a_number;
      }
    }
    pos_ = p;
    if (p != end_ || quoted_enough() || !refill()) break;
    p = pos_;
  }
  if (bad == Fault::none && !digits) bad = Fault::not_a_number;
  if (bad == Fault::none && value > magnitude_max + (sign == '-' ? 1U : 0U)) {
    bad = Fault::out_of_range;
  }
  const std::string_view word(kept.data(), size);
  if (bad == Fault::not_a_number) {
    fail_at(at, not_a_number(shown_word(word, text_.utf16()),
                             !text_.utf16() && utf16_like(word.substr(0, quote_max + 1))));
  }
  if (bad == Fault::out_of_range) fail_at(at, out_of_range(shown_word(word, text_.utf16())));
  const auto v = static_cast<Value>(sign == '-' ? 0 - value : value);  // unsigned: no overflow
  if (v < last_) unsorted(at, v);
  last_ = v;
  nr.value = v;
  nr.size = static_cast<std::uint32_t>(
      std::to_chars(nr.text.data(), nr.text.data() + nr.text.size(), nr.value).ptr -
      nr.text.data());
  pos_ = take_separator(pos_);  // as the short path does, so that the next number may take it
  return true;
}

// A Ctrl-Z is the end when nothing but blanks, line ends and Ctrl-Z follow it; anything else
// after it would be lost unseen, as `copy /b` appending to a file that ends in one leaves it.
// Typed at a keyboard, what would follow never comes: there the rest of its line, which a read of
// the console hands over whole, is all that is looked at, as `copy con` takes it.
bool Reader::after_ctrl_z(const char* p) {
  const std::uint64_t at = offset(p);
  const std::uint64_t line = line_;  // refill() may take back a line for a CR LF it splits
  const bool typed = typed_here();
  for (;;) {
    for (; p != end_; ++p) {
      if (!is_space(*p) && *p != ctrl_z) {
        line_ = line;
        fail_at(at, text_after_ctrl_z());
      }
    }
    pos_ = p;
    if (typed) {
      at_end_ = true;
      return false;
    }
    if (!refill()) return false;
    p = pos_;
  }
}

// Whether the input is a terminal, or a console, where a person types it. When the system
// cannot say, it is read as a file is.
bool Reader::typed_here() const {
  if (file_.get() < 0) return false;
  const os::Result<os::FileId> id = file_.files().identify(file_.get());
  return id.ok() && id.value.kind == os::FileId::Kind::terminal;
}

os::Code Reader::close() { return file_.close(); }

void Reader::unsorted(std::uint64_t at, Value value) const {
  fail_at(at, interclasare::unsorted(value, last_));
}

void Reader::fail_at(std::uint64_t at, const std::string& why) const {
  const std::uint64_t start = line_begin_ != nullptr ? offset(line_begin_) : line_start_;
  throw Error(name_ + ':' + std::to_string(line_) + ':' + std::to_string(at - start + 1) + ": " +
              why);
}

}  // namespace interclasare
