// The floor of a merge that flushes every line: COUNT one-line writes to FILE and nothing else.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: floor COUNT FILE\n", stderr);
    return 2;
  }
  const auto count = std::strtoull(argv[1], nullptr, 10);
  const int fd = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return 1;
  // A line as long as an average random 32-bit number's: sign half the time, ten digits.
  static const char line[] = "-123456789\n";
  for (unsigned long long i = 0; i < count; ++i) {
    if (write(fd, line, sizeof line - 1) != static_cast<ssize_t>(sizeof line - 1)) return 1;
  }
  return close(fd) == 0 ? 0 : 1;
}
