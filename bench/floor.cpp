// The floor of a merge that flushes every line: COUNT one-line writes to FILE and nothing else.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

int main(int argc, char** argv) {
  if (argc != 3) {
    (void)std::fputs("usage: floor COUNT FILE\n", stderr);
    return 2;
  }
  const auto count = std::strtoull(argv[1], nullptr, 10);
  const int fd = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return 1;
  // A line as long as an average random 32-bit number's: sign half the time, ten digits.
  static constexpr std::string_view line = "-123456789\n";
  for (unsigned long long i = 0; i < count; ++i) {
    if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
  }
  return close(fd) == 0 ? 0 : 1;
}
