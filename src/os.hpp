// The system's calls, the one platform-specific piece: POSIX, or Windows and its C runtime.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace interclasare::os {

constexpr int standard_input = 0;
constexpr int standard_output = 1;
constexpr int standard_error = 2;

// The line end of a text file on this platform; the output is written in binary with it, so
// that the bytes counted are the bytes on disk.
#ifdef _WIN32
constexpr std::string_view line_end = "\r\n";
#else
constexpr std::string_view line_end = "\n";
#endif

// Makes a reader that goes away or a file-size limit a write error that we report, rather than
// a signal that kills the process without a word.
void start();

// Each returns -1 and leaves the reason in errno when it fails, like the calls beneath it.
int open_input(const char* name);                          // the bytes as they are on disk
int open_output(const char* name);                         // created if missing, never emptied
std::ptrdiff_t read(int fd, char* buf, std::size_t size);  // 0 at the end of the file
std::ptrdiff_t write(int fd, const char* data, std::size_t size);
int close(int fd);

// 1 when what is written to `out` can change what `in` reads: the same file, pipe or block
// device. A character device (a terminal, /dev/null) never counts: nothing written there comes
// back. 0 when they are apart.
int same_file(int in, int out);

// Shortens a regular file to `size` bytes; anything else (a pipe, a device) is left as it is.
int cut(int fd, std::uint64_t size);

// An open file descriptor, closed on destruction unless close() was called (and checked) first.
class File {
 public:
  explicit File(int fd) : fd_(fd) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() {
    if (fd_ >= 0) (void)os::close(fd_);
  }
  [[nodiscard]] int get() const { return fd_; }
  int close() { return os::close(std::exchange(fd_, -1)); }

 private:
  int fd_;
};

}  // namespace interclasare::os
