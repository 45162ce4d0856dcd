// A preloaded library that makes system calls fail for a named file, as a failing disk or file
// system would. INTERCLASARE_FAIL holds rules "CALL NAME N ERRNO", separated by ";": the Nth
// CALL (open, read, write, ftruncate, fstat, lseek or close) on a file whose path ends in NAME
// fails with ERRNO. A close fails after really closing; a read or a write with ERRNO 0 takes only
// its first byte instead. Each rule that fires appends a line to the file INTERCLASARE_FAIL_LOG,
// if set, so that a caller knows the run reached it. It defines read itself, which the fortified
// headers would define inline.
#undef _FORTIFY_SOURCE

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fail_rules.hpp"

namespace {

using fail_rules::Rule;

template <typename Call>
Call real(const char* name) {
  return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

// Notes in the log that a rule fired, through the system's own calls, not the ones made here.
void log_fired(const Rule& rule) {
  const char* log = std::getenv("INTERCLASARE_FAIL_LOG");
  if (log == nullptr) return;
  static const auto open_call = real<int (*)(const char*, int, ...)>("open");
  static const auto write_call = real<ssize_t (*)(int, const void*, size_t)>("write");
  static const auto close_call = real<int (*)(int)>("close");
  const int fd = open_call(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string line = rule.call + ' ' + rule.name + '\n';
  (void)write_call(fd, line.data(), line.size());
  (void)close_call(fd);
}

// The rule that makes this call on the file named `name` fail, if any.
const Rule* due_by_name(std::string_view call, std::string_view name) {
  return fail_rules::due_by_name(fail_rules::rules(), call, name, log_fired);
}

// The rule that makes this call on `fd` fail, if any.
const Rule* due(std::string_view call, int fd) {
  std::array<char, 4096> path{};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), path.data(), path.size() - 1);
  if (n <= 0) return nullptr;
  return due_by_name(call, std::string_view(path.data(), static_cast<std::size_t>(n)));
}

}  // namespace

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name): the C library's are reserved
extern "C" int open(const char* path, int flags, ...) {
  static const auto call = real<int (*)(const char*, int, ...)>("open");
  va_list more;
  va_start(more, flags);
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(more, mode_t) : 0;
  va_end(more);
  if (const Rule* rule = due_by_name("open", path)) {
    errno = rule->error;
    return -1;
  }
  return call(path, flags, mode);
}

extern "C" ssize_t read(int fd, void* buf, size_t nbytes) {
  static const auto call = real<ssize_t (*)(int, void*, size_t)>("read");
  if (const Rule* rule = due("read", fd)) {
    if (rule->error == 0) return call(fd, buf, nbytes < 1 ? nbytes : 1);
    errno = rule->error;
    return -1;
  }
  return call(fd, buf, nbytes);
}

extern "C" ssize_t write(int fd, const void* buf, size_t n) {
  static const auto call = real<ssize_t (*)(int, const void*, size_t)>("write");
  if (const Rule* rule = due("write", fd)) {
    if (rule->error == 0) return call(fd, buf, n < 1 ? n : 1);
    errno = rule->error;
    return -1;
  }
  return call(fd, buf, n);
}

extern "C" int ftruncate(int fd, off_t length) {
  static const auto call = real<int (*)(int, off_t)>("ftruncate");
  if (const Rule* rule = due("ftruncate", fd)) {
    errno = rule->error;
    return -1;
  }
  return call(fd, length);
}

extern "C" int fstat(int fd, struct stat* buf) {
  static const auto call = real<int (*)(int, struct stat*)>("fstat");
  if (const Rule* rule = due("fstat", fd)) {
    errno = rule->error;
    return -1;
  }
  return call(fd, buf);
}

extern "C" off_t lseek(int fd, off_t offset, int whence) {
  static const auto call = real<off_t (*)(int, off_t, int)>("lseek");
  if (const Rule* rule = due("lseek", fd)) {
    errno = rule->error;
    return -1;
  }
  return call(fd, offset, whence);
}

extern "C" int close(int fd) {
  static const auto call = real<int (*)(int)>("close");
  const Rule* rule = due("close", fd);
  const int result = call(fd);
  if (rule != nullptr) {
    errno = rule->error;
    return -1;
  }
  return result;
}
