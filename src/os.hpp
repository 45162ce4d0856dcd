// The system's file calls, the one platform-specific piece: POSIX, or the Windows C runtime.
#pragma once

#include <cstddef>
#include <utility>

namespace interclasare::os {

// Each returns -1 and leaves the reason in errno when it fails, like the calls beneath it.
int open_input(const char* name);                          // binary: the bytes as they are on disk
int create_output(const char* name);                       // text: the platform's line end
std::ptrdiff_t read(int fd, char* buf, std::size_t size);  // 0 at the end of the file
std::ptrdiff_t write(int fd, const char* data, std::size_t size);
int close(int fd);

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
