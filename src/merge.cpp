// Number files: reading, writing and the two-way merge.
#include "merge.hpp"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>
#include <utility>

namespace interclasare {

namespace {

std::string reason(int code) {
  switch (static_cast<std::errc>(code)) {
    case std::errc::no_such_file_or_directory:
      return "nu exista un astfel de fisier sau director";
    case std::errc::permission_denied:
    case std::errc::operation_not_permitted:
      return "permisiune refuzata";
    case std::errc::is_a_directory:
      return "este un director";
    case std::errc::not_a_directory:
      return "o parte a caii nu este un director";
    case std::errc::no_space_on_device:
      return "nu mai este spatiu pe dispozitiv";
    case std::errc::file_too_large:
      return "fisier prea mare";
    case std::errc::io_error:
      return "eroare de intrare/iesire";
    case std::errc::broken_pipe:
      return "conducta inchisa la celalalt capat";
    case std::errc::filename_too_long:
      return "nume de fisier prea lung";
    case std::errc::read_only_file_system:
      return "sistem de fisiere doar pentru citire";
    case std::errc::too_many_files_open:
    case std::errc::too_many_files_open_in_system:
      return "prea multe fisiere deschise";
    case std::errc::too_many_symbolic_link_levels:
      return "prea multe legaturi simbolice";
    default:
      // Rare enough that the system's own wording is more useful than a vague translation.
      return code == 0 ? "eroare necunoscuta"
                       : "eroare de sistem: " + std::string(std::strerror(code));
  }
}

bool is_space(char c) {
  return c == ' ' || static_cast<unsigned char>(c - '\t') <= '\r' - '\t';
}

bool is_digit(char c) {
  return static_cast<unsigned char>(c - '0') <= 9;
}

// Bytes as a reader can see them in a one-line message: printable ASCII, the rest as \xHH.
std::string printable(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    if (c > ' ' && c < 0x7f && c != '\\') {
      out += c;
    } else {
      static constexpr std::array<char, 17> hex{"0123456789abcdef"};
      const auto b = static_cast<unsigned char>(c);
      out += {'\\', 'x', hex.at(b >> 4U), hex.at(b & 0xfU)};
    }
  }
  return out;
}

// Copies `nr` and the rest of `in` to `out`.
void drain(Reader& in, std::int32_t nr, Writer& out) {
  do {
    out.write(nr);
  } while (in.next(nr));
}

}  // namespace

Error system_error(const std::string& name, int code) {
  return Error(name + ": " + reason(code));
}

Reader::Reader(std::string name, std::size_t block) : name_(std::move(name)), buf_(block + 1) {
  // Binary mode: columns count real bytes, and a Ctrl-Z byte is data to refuse, not an end.
  file_.reset(std::fopen(name_.c_str(), "rb"));
  if (!file_) throw system_error(name_, errno);
  // Our blocks go straight from the system into buf_, with no copy through a stdio buffer.
  (void)std::setvbuf(file_.get(), nullptr, _IONBF, 0);
  pos_ = end_ = buf_.data();
  refill();
  // A UTF-8 byte order mark, as some editors write it, is not part of the text.
  if (end_ - pos_ >= 3 && std::memcmp(pos_, "\xEF\xBB\xBF", 3) == 0) {
    pos_ += 3;
    line_start_ = 3;
  }
}

bool Reader::refill() {
  base_ += end_ - buf_.data();
  const std::size_t n = std::fread(buf_.data(), 1, buf_.size() - 1, file_.get());
  if (n < buf_.size() - 1 && std::ferror(file_.get()) != 0) throw system_error(name_, errno);
  pos_ = buf_.data();
  end_ = pos_ + n;
  // The sentinel stops both scanning loops at the end of the data without a bounds check.
  buf_[n] = '\0';
  return n != 0;
}

bool Reader::skip_space() {
  const char* p = pos_;
  for (;;) {
    for (; is_space(*p); ++p) {
      if (*p == '\n') {
        ++line_;
        line_start_ = offset(p + 1);
      }
    }
    if (p != end_) break;
    if (!refill()) return false;
    p = pos_;
  }
  pos_ = p;
  return true;
}

bool Reader::next(std::int32_t& nr) {
  if (!skip_space()) return false;
  const std::uint64_t at = offset(pos_);
  const char* p = pos_;
  const char sign = (*p == '-' || *p == '+') ? *p++ : '\0';
  const std::uint64_t limit = sign == '-' ? 2147483648U : 2147483647U;
  std::uint64_t value = 0;
  bool digits = false;
  // A number may run across blocks, and may carry any number of leading zeros.
  for (;;) {
    const char* first = p;
    for (; is_digit(*p); ++p) {
      value = value * 10 + static_cast<unsigned>(*p - '0');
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
  nr = static_cast<std::int32_t>(sign == '-' ? -static_cast<std::int64_t>(value)
                                             : static_cast<std::int64_t>(value));
  return true;
}

void Reader::close() {
  if (std::fclose(file_.release()) != 0) throw system_error(name_, errno);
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
  throw Error(name_ + ':' + std::to_string(line_) + ':' + std::to_string(at - line_start_ + 1) +
              ": " + why);
}

void Reader::not_a_number(std::uint64_t at, char sign) {
  const std::string found = (sign != '\0' ? std::string(1, sign) : "") + take_word(20);
  fail_at(at, "se astepta un numar, s-a gasit \"" + found + '"');
}

void Reader::out_of_range(std::uint64_t at, char sign, std::uint64_t value) {
  std::string digits = std::to_string(value);
  while ((pos_ != end_ || refill()) && is_digit(*pos_) && digits.size() <= 20)
    digits += *pos_++;
  if (digits.size() > 20) digits.replace(20, std::string::npos, "...");
  const std::string found = (sign != '\0' ? std::string(1, sign) : "") + digits;
  fail_at(at, "numar in afara intervalului -2147483648..2147483647: " + found);
}

Writer::Writer(std::string name) : name_(std::move(name)) {
  // Text mode: the platform's own line end.
  file_.reset(std::fopen(name_.c_str(), "w"));
  if (!file_) throw system_error(name_, errno);
}

void Writer::write(std::int32_t nr) {
  std::array<char, 12> line{};  // "-2147483648\n"
  char* end = std::to_chars(line.data(), line.data() + line.size() - 1, nr).ptr;
  *end++ = '\n';
  const auto n = static_cast<std::size_t>(end - line.data());
  // The flush after every line keeps the file holding every number written so far.
  if (std::fwrite(line.data(), 1, n, file_.get()) != n || std::fflush(file_.get()) != 0) {
    throw system_error(name_, errno);
  }
}

void Writer::close() {
  if (std::fclose(file_.release()) != 0) throw system_error(name_, errno);
}

void merge(Reader& f1, Reader& f2, Writer& f3) {
  std::int32_t nr1 = 0;
  std::int32_t nr2 = 0;
  bool more1 = f1.next(nr1);
  bool more2 = f2.next(nr2);
  while (more1 && more2) {
    if (nr1 <= nr2) {  // on a tie the first file goes first
      f3.write(nr1);
      more1 = f1.next(nr1);
    } else {
      f3.write(nr2);
      more2 = f2.next(nr2);
    }
  }
  if (more1) drain(f1, nr1, f3);
  if (more2) drain(f2, nr2, f3);
}

}  // namespace interclasare
