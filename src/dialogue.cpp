// The console dialogue on the system's own calls: no stream buffers, nothing read ahead.
#include "dialogue.hpp"

#include <cerrno>

#include "error.hpp"
#include "os.hpp"

namespace interclasare {

namespace {

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The next byte of standard input in `c`, or false at its end.
bool next_byte(char& c) {
  const std::ptrdiff_t n = os::read(os::standard_input, &c, 1);
  if (n < 0) throw system_error("intrarea standard", errno);
  return n == 1;
}

}  // namespace

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const std::ptrdiff_t n = os::write(fd, text.data(), text.size());
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string ask(std::string_view prompt, const char* what) {
  if (!write_all(os::standard_output, prompt)) throw system_error("iesirea standard", errno);
  std::string word;
  char c = 0;
  bool more = next_byte(c);
  while (more && is_space(c)) more = next_byte(c);
  while (more && !is_space(c)) {
    word += c;
    more = next_byte(c);
  }
  if (word.empty()) throw Error(std::string("intrarea standard: s-a terminat inainte de ") + what);
  // The system would stop at the NUL and open some other file than the one typed.
  if (word.find('\0') != std::string::npos)
    throw Error(what + std::string(": contine un octet nul"));
  return word;
}

}  // namespace interclasare
