// A preloaded close() that fails with EIO for the file named in $INTERCLASARE_FAIL_CLOSE, after
// really closing it: a file system that reports a lost write only at close.
#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int close(int fd) {
  using Close = int (*)(int);
  static const auto real = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "close"));
  const char* failing = std::getenv("INTERCLASARE_FAIL_CLOSE");
  std::array<char, 4096> path{};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), path.data(), path.size() - 1);
  const int result = real(fd);
  if (failing != nullptr && n > 0 &&
      std::string_view(path.data(), static_cast<std::size_t>(n)).ends_with(failing)) {
    errno = EIO;
    return -1;
  }
  return result;
}
