// The system's calls on POSIX systems and on Windows.
#include "os.hpp"

#include <cerrno>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif

namespace interclasare::os {

#ifdef _WIN32

namespace {

// Windows refuses to open a folder as "access denied"; say what the matter really is.
int folder_is_not_a_file(int fd, const char* name) {
  if (fd >= 0 || errno != EACCES) return fd;
  const DWORD attributes = GetFileAttributesA(name);
  errno = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
              ? EISDIR
              : EACCES;
  return fd;
}

HANDLE handle(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

void start() {}

int open_input(const char* name) {
  return folder_is_not_a_file(_open(name, _O_RDONLY | _O_BINARY), name);
}

int open_output(const char* name) {
  return folder_is_not_a_file(_open(name, _O_WRONLY | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE),
                              name);
}

// The Windows calls take an unsigned int count; our blocks and lines are far below that.
std::ptrdiff_t read(int fd, char* buf, std::size_t size) {
  return _read(fd, buf, static_cast<unsigned>(size));
}

std::ptrdiff_t write(int fd, const char* data, std::size_t size) {
  return _write(fd, data, static_cast<unsigned>(size));
}

int close(int fd) { return _close(fd); }

// Files on disk are told apart by volume and file index; a pipe's ends have no name to be
// opened by twice, and a console gives nothing back.
int same_file(int in, int out) {
  if (GetFileType(handle(in)) != FILE_TYPE_DISK || GetFileType(handle(out)) != FILE_TYPE_DISK) {
    return 0;
  }
  BY_HANDLE_FILE_INFORMATION a{};
  BY_HANDLE_FILE_INFORMATION b{};
  if (GetFileInformationByHandle(handle(in), &a) == 0 ||
      GetFileInformationByHandle(handle(out), &b) == 0) {
    errno = EIO;
    return -1;
  }
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
                 a.nFileIndexLow == b.nFileIndexLow
             ? 1
             : 0;
}

int cut(int fd, std::uint64_t size) {
  if (GetFileType(handle(fd)) != FILE_TYPE_DISK) return 0;
  const errno_t e = _chsize_s(fd, static_cast<long long>(size));
  if (e == 0) return 0;
  errno = e;
  return -1;
}

#else

namespace {

// Retries a call that a signal interrupted before it did anything.
template <typename Call>
auto again(Call call) {
  decltype(call()) r = 0;
  while ((r = call()) < 0 && errno == EINTR) {
  }
  return r;
}

}  // namespace

void start() {
  (void)std::signal(SIGPIPE, SIG_IGN);
  (void)std::signal(SIGXFSZ, SIG_IGN);
}

int open_input(const char* name) {
  return again([&] { return ::open(name, O_RDONLY | O_CLOEXEC); });
}

int open_output(const char* name) {
  return again([&] { return ::open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666); });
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

int cut(int fd, std::uint64_t size) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return -1;
  if (!S_ISREG(st.st_mode)) return 0;
  return again([&] { return ::ftruncate(fd, static_cast<off_t>(size)); });
}

#endif

}  // namespace interclasare::os
