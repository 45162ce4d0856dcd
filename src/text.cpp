// Text decoding: byte order marks, and UTF-16 decoded to UTF-8 as it is read.
#include "text.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <clocale>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/files.hpp"

namespace interclasare::text {

namespace {
constexpr std::array paste_marks = {paste_start, paste_end};
}  // namespace

bool is_paste_mark(std::string_view bytes) {
  return std::find(paste_marks.begin(), paste_marks.end(), bytes) != paste_marks.end();
}

bool may_be_paste_mark(std::string_view bytes) {
  return std::any_of(paste_marks.begin(), paste_marks.end(), [&](std::string_view mark) {
    return mark.size() > bytes.size() && mark.starts_with(bytes);
  });
}

void use_typed_locale() {
  const char* locale = std::setlocale(LC_CTYPE, "");
  if (locale == nullptr || std::string_view(locale) == "C" || std::string_view(locale) == "POSIX") {
    (void)std::setlocale(LC_CTYPE, "C.UTF-8");
  }
}

os::Code TypedText::take(char c) {
  // What the grammars of a name read specially; a letter may hold other bytes of ASCII.
  const auto special = [](char b) { return b == '\\' || b == '\'' || b == '"' || is_space(b); };
  wchar_t wide = 0;
  const std::size_t r = std::mbrtowc(&wide, &c, 1, &state_);
  if (r == static_cast<std::size_t>(-2)) {
    if (inside_ && special(c)) ascii_ = true;
    inside_ = true;
    return 0;
  }
  const bool held = inside_ && (ascii_ || special(c));
  inside_ = false;
  ascii_ = false;
  if (r == static_cast<std::size_t>(-1)) {
    state_ = {};
    return os::not_text;
  }
  if (held) return os::ascii_in_letter;
  constexpr wchar_t c1_first = 0x80;
  constexpr wchar_t c1_last = 0x9f;
  return wide >= c1_first && wide <= c1_last ? os::control_typed : 0;
}

os::Code TypedText::end() const { return inside_ ? os::not_text : 0; }

namespace {

// The byte order marks: UTF-8, UTF-16 little-endian, UTF-16 big-endian.
constexpr std::array<std::string_view, 3> marks = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};

// Whether the first two bytes of a text with no mark begin UTF-16 little-endian, as cmd /u
// writes it: a unit up to U+08FF, Latin to Arabic, whatever the letter (s with comma below is
// 19 02, a is 61 00). Text of bytes begins with neither: a name holds no NUL, and no control
// character 01 to 08.
bool utf16_by_first_unit(unsigned char low, unsigned char high) {
  return (high == 0 && low != 0) || (high > 0 && high < 0x09);
}

}  // namespace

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

char* put_raw(char* out, unsigned char b) {
  *out++ = static_cast<char>(raw_mark | b >> 6U);
  *out++ = static_cast<char>(raw_mark | (b >> 3U & 7U));
  *out++ = static_cast<char>(raw_mark | (b & 7U));
  return out;
}

unsigned char raw_byte(const char* p) {
  return static_cast<unsigned char>((p[0] & 7U) << 6U | (p[1] & 7U) << 3U | (p[2] & 7U));
}

bool holds_raw(std::string_view text) { return std::any_of(text.begin(), text.end(), is_raw); }

Bytes bytes_of(int fd) {
  return [fd](char* to, std::size_t size) { return os::read(fd, to, size); };
}

Source::Source(Bytes bytes, std::size_t raw, Rules rules)
    : bytes_(std::move(bytes)), raw_size_(std::max<std::size_t>(raw, 4)), rules_(rules) {}

Source::Source(os::Files& files, int fd, std::size_t raw, Rules rules)
    : Source(Bytes{}, raw, rules) {
  files_ = &files;
  fd_ = fd;
}

os::Result<std::size_t> Source::bytes(char* to, std::size_t size) {
  return files_ != nullptr ? files_->read(fd_, to, size) : bytes_(to, size);
}

os::Result<std::size_t> Source::read(char* to, std::size_t size, std::size_t& mark) {
  mark = 0;
  switch (encoding_) {
    case Encoding::unknown:
      return first(to, mark);
    case Encoding::utf8: {
      const os::Result<std::size_t> n = bytes(to, size);  // bytes as they are
      assert(n.value <= size);
      return n;
    }
    default:
      return decode(to);
  }
}

// The first bytes, until they cannot begin a byte order mark, which sets the encoding. No more
// than raw_size_, so that what follows a UTF-16 mark fits in raw_.
os::Result<std::size_t> Source::first(char* to, std::size_t& mark) {
  std::size_t got = 0;
  const auto may_become_a_mark = [&] {
    return std::any_of(marks.begin(), marks.end(), [&](std::string_view m) {
      return got < m.size() && m.starts_with(std::string_view(to, got));
    });
  };
  const auto more = [&] {
    const os::Result<std::size_t> n = bytes(to + got, rules_.sparing ? 1 : raw_size_ - got);
    got += n.value;
    return n;
  };
  os::Result<std::size_t> n{1, 0};
  while (may_become_a_mark() && (n = more()).value > 0) {
  }
  if (rules_.utf16_without_mark && n.value > 0 && got == 1) n = more();  // half a unit, maybe
  if (!n.ok()) return n;  // the bytes looked at so far are not the text: the error is
  const std::string_view begun(to, got);
  if (rules_.utf16_without_mark && got == 2 &&
      utf16_by_first_unit(static_cast<unsigned char>(to[0]), static_cast<unsigned char>(to[1]))) {
    encoding_ = Encoding::utf16le;
    raw_.reset(new char[raw_size_]);  // NOLINT(*-avoid-c-arrays,*-make-unique)
    carry_ = 2;
    std::memcpy(raw_.get(), to, carry_);
    return decode(to);
  }
  if (begun.starts_with(marks[1]) || begun.starts_with(marks[2])) {
    encoding_ = begun.starts_with(marks[1]) ? Encoding::utf16le : Encoding::utf16be;
    raw_.reset(new char[raw_size_]);  // NOLINT(*-avoid-c-arrays,*-make-unique)
    carry_ = got - 2;
    std::memcpy(raw_.get(), to + 2, carry_);
    return decode(to);
  }
  encoding_ = Encoding::utf8;
  if (std::string_view(to, got).starts_with(marks[0])) mark = marks[0].size();
  return {got, 0};
}

// UTF-16 decoded to UTF-8 at `to`: at least one character, or 0 at the end.
os::Result<std::size_t> Source::decode(char* to) {
  const bool little = encoding_ == Encoding::utf16le;
  const auto unit = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(raw_[i]);
    const auto b = static_cast<unsigned char>(raw_[i + 1]);
    return little ? a | b << 8U : a << 8U | b;
  };
  char* out = to;
  for (;;) {
    std::size_t i = 0;
    // ASCII, all of a number file but a letter in a bad word, as it is; in locals, which the
    // bytes written cannot change.
    const char* const raw = raw_.get();
    const std::size_t carry = carry_;
    const std::size_t high = little ? 1 : 0;
    while (carry - i >= 2 && raw[i + high] == 0 &&
           static_cast<unsigned char>(raw[i + 1 - high]) < 0x80) {
      *out++ = raw[i + 1 - high];
      i += 2;
    }
    while (carry_ - i >= 2) {
      char32_t c = unit(i);
      std::size_t used = 2;
      if (c >= 0xd800 && c <= 0xdbff) {
        if (carry_ - i < 4 && !raw_end_) break;  // its pair is still to come
        const char32_t low = carry_ - i >= 4 ? unit(i + 2) : 0;
        if (low >= 0xdc00 && low <= 0xdfff) {
          c = 0x10000 + ((c - 0xd800) << 10U) + (low - 0xdc00);
          used = 4;
        }
      }
      if (used == 2 && c >= 0xd800 && c <= 0xdfff) {
        out = put_raw(out, static_cast<unsigned char>(raw_[i]));
        out = put_raw(out, static_cast<unsigned char>(raw_[i + 1]));
      } else {
        out = put_utf8(out, c);
      }
      i += used;
    }
    if (raw_end_ && i < carry_) {
      out = put_raw(out, static_cast<unsigned char>(raw_[i]));
      i = carry_;
    }
    carry_ -= i;
    std::memmove(raw_.get(), raw_.get() + i, carry_);
    assert(static_cast<std::size_t>(out - to) <= utf8_room(raw_size_));
    if (out != to || raw_end_) return {static_cast<std::size_t>(out - to), 0};
    // Sparing, a unit at a time: the two bytes of a unit, or the one that completes it.
    const std::size_t want = rules_.sparing ? 2 - carry_ % 2 : raw_size_ - carry_;
    const os::Result<std::size_t> n = bytes(raw_.get() + carry_, want);
    if (!n.ok()) return n;
    raw_end_ = n.value == 0;
    carry_ += n.value;
  }
}

}  // namespace interclasare::text
