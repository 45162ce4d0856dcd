// The system's calls on POSIX systems.
#include "os.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <string>
#include <string_view>
#include <utility>

namespace interclasare::os {

namespace {

// Retries a call that a signal interrupted before it did anything.
template <typename Call>
auto again(Call call) {
  decltype(call()) r = 0;
  while ((r = call()) < 0 && errno == EINTR) {
  }
  return r;
}

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Standard input a byte at a time, without the byte order mark that may begin it.
class Input {
 public:
  // The next byte in `c`: 1, or 0 at the end, or -1 with errno.
  int next(char& c) {
    if (std::exchange(first_, false)) {
      static constexpr std::string_view mark = "\xEF\xBB\xBF";
      while (pending_.size() < mark.size() && mark.starts_with(pending_)) {
        const int r = byte(c);
        if (r <= 0) {
          if (pending_.empty()) return r;
          break;
        }
        pending_ += c;
      }
      if (pending_ == mark) pending_.clear();
    }
    if (pending_.empty()) return byte(c);
    c = pending_.front();
    pending_.erase(0, 1);
    return 1;
  }

  // Whether the last byte read left a line unfinished.
  [[nodiscard]] bool mid_line() const { return last_ != '\n' && !ended_; }

 private:
  int byte(char& c) {
    const std::ptrdiff_t n = read(standard_input, &c, 1);
    if (n == 1) last_ = c;
    ended_ = n == 0;
    return static_cast<int>(n);
  }

  bool first_ = true;
  std::string pending_;  // bytes read to look for a byte order mark that was not one
  char last_ = '\n';
  bool ended_ = false;
};

Input& input() {
  static Input in;
  return in;
}

}  // namespace

Name name(std::string_view utf8) { return Name(utf8); }

std::string display(const Name& name) { return name; }

void start() {
  (void)std::signal(SIGPIPE, SIG_IGN);
  (void)std::signal(SIGXFSZ, SIG_IGN);
}

// A byte at a time: a pipe or a terminal cannot give back what was read past the word.
int read_word(Name& word) {
  Input& in = input();
  char c = 0;
  int r = 0;
  while ((r = in.next(c)) == 1 && is_space(c)) {
  }
  for (; r == 1 && !is_space(c); r = in.next(c)) {
    word += c;
    if (c == '\0' || word.size() > name_max) return 1;
  }
  if (r < 0) return -1;
  return word.empty() ? 0 : 1;
}

void drop_rest_of_line() {
  if (!input().mid_line() || ::isatty(standard_input) == 0) return;
  // A terminal hands over a line at a time, and a whole one: what is ready now is the rest of
  // this one. A read that fills the buffer without its line end leaves more of it to read.
  std::array<char, 256> rest{};
  pollfd ready{.fd = standard_input, .events = POLLIN, .revents = 0};
  while (::poll(&ready, 1, 0) == 1) {
    const std::ptrdiff_t n = read(standard_input, rest.data(), rest.size());
    if (n <= 0 || static_cast<std::size_t>(n) < rest.size() || rest.back() == '\n') break;
  }
}

bool is_terminal(int fd) { return ::isatty(fd) != 0; }

int show(int fd, std::string_view text) {
  while (!text.empty()) {
    const std::ptrdiff_t n = write(fd, text.data(), text.size());
    if (n <= 0) return -1;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

void keep_window_open() {}

// A folder opens for reading; it is refused here, where its name is known, not at the first read.
int open_input(const Name& name) {
  const int fd = again([&] { return ::open(name.c_str(), O_RDONLY | O_CLOEXEC); });
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    (void)::close(fd);
    errno = EISDIR;
    return -1;
  }
  return fd;
}

int open_output(const Name& name) {
  return again([&] { return ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666); });
}

std::ptrdiff_t read(int fd, char* buf, std::size_t size) {
  return again([&] { return ::read(fd, buf, size); });
}

std::ptrdiff_t write(int fd, const char* data, std::size_t size) {
  return again([&] { return ::write(fd, data, size); });
}

// Not retried on EINTR: on Linux the descriptor is already gone then.
int close(int fd) { return ::close(fd); }

int same_file(int in, int out) {
  struct stat a {};
  struct stat b {};
  if (::fstat(in, &a) != 0 || ::fstat(out, &b) != 0) return -1;
  if (S_ISCHR(b.st_mode)) return 0;
  // Two device nodes may name one disk.
  if (S_ISBLK(a.st_mode) && S_ISBLK(b.st_mode) && a.st_rdev == b.st_rdev) return 1;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino ? 1 : 0;
}

int same_stream(int a, int b) {
  struct stat x {};
  struct stat y {};
  if (::fstat(a, &x) != 0 || ::fstat(b, &y) != 0) return -1;
  if (S_ISREG(x.st_mode) || S_ISBLK(x.st_mode)) return 0;
  return x.st_dev == y.st_dev && x.st_ino == y.st_ino ? 1 : 0;
}

int cut(int fd, std::uint64_t size) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return -1;
  if (!S_ISREG(st.st_mode)) return 0;
  return again([&] { return ::ftruncate(fd, static_cast<off_t>(size)); });
}

}  // namespace interclasare::os
