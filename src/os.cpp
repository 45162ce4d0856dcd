// The system's file calls on POSIX systems and on Windows.
#include "os.hpp"

#include <cerrno>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <filesystem>
#include <system_error>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace interclasare::os {

#ifdef _WIN32

namespace {

// Windows refuses to open a folder as "access denied"; say what the matter really is.
int folder_is_not_a_file(int fd, const char* name) {
  if (fd >= 0 || errno != EACCES) return fd;
  std::error_code ec;
  errno = std::filesystem::is_directory(name, ec) ? EISDIR : EACCES;
  return fd;
}

}  // namespace

int open_input(const char* name) {
  return folder_is_not_a_file(_open(name, _O_RDONLY | _O_BINARY), name);
}

int create_output(const char* name) {
  return folder_is_not_a_file(
      _open(name, _O_WRONLY | _O_CREAT | _O_TRUNC | _O_TEXT, _S_IREAD | _S_IWRITE), name);
}

// The Windows calls take an unsigned int count; our blocks and lines are far below that.
std::ptrdiff_t read(int fd, char* buf, std::size_t size) {
  return _read(fd, buf, static_cast<unsigned>(size));
}

std::ptrdiff_t write(int fd, const char* data, std::size_t size) {
  return _write(fd, data, static_cast<unsigned>(size));
}

int close(int fd) { return _close(fd); }

#else

int open_input(const char* name) {
  int fd = -1;
  while ((fd = ::open(name, O_RDONLY | O_CLOEXEC)) < 0 && errno == EINTR) {
  }
  return fd;
}

int create_output(const char* name) {
  int fd = -1;
  while ((fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) < 0 &&
         errno == EINTR) {
  }
  return fd;
}

std::ptrdiff_t read(int fd, char* buf, std::size_t size) {
  std::ptrdiff_t n = 0;
  while ((n = ::read(fd, buf, size)) < 0 && errno == EINTR) {
  }
  return n;
}

std::ptrdiff_t write(int fd, const char* data, std::size_t size) {
  std::ptrdiff_t n = 0;
  while ((n = ::write(fd, data, size)) < 0 && errno == EINTR) {
  }
  return n;
}

// Not retried on EINTR: on Linux the descriptor is already gone then.
int close(int fd) { return ::close(fd); }

#endif

}  // namespace interclasare::os
