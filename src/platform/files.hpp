// Files and their identities, as the system calls them: one implementation per system.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/result.hpp"
#include "platform/traits.hpp"

namespace interclasare::os {

// A name written in UTF-8 (fixed names, tests), and a name as UTF-8 for messages.
Name name(std::string_view utf8);
std::string display(const Name& name);

// Why an answer's bytes make no name: they are no text in the code page `page` either, or
// (`twice`) they are text in UTF-8 and other text in `page`, and nothing says which is meant.
struct AnswerFault {
  unsigned page = 0;
  bool twice = false;
};

// An answer's bytes as a name in `name`: as they are on POSIX. On Windows UTF-8 when they are
// known to be (`utf8_known`: after a UTF-8 mark, or decoded from UTF-16) or read as UTF-8 and
// as the same text in the code page; else text in the console's code page where there is a
// console, else in the ANSI one (which cmd and programs write), when they are not UTF-8.
AnswerFault name_of_answer(const std::string& bytes, bool utf8_known, Name& name);

// The home folder of `user` from the password database, or the current user's when empty:
// $HOME when it is set, empty or not, else the database's; as a shell's `~` and the line
// editor's completion find it. None when there is none.
std::optional<std::string> home_of(const std::string& user);

// What the system makes of a name, where it maps names so: the device it takes the name for in
// any folder (Windows: nul.txt is NUL), or, when the name did not open (`code` not 0) for a
// reason that is not the device's own, named as itself too (lpt1); when it refused the name (`code`
// bad_name), the first character it allows in no name; and whether its trimming left nothing of a
// name that did not open ("  "). Empty, '\0' and false where it maps none. And, when the file
// did not open for being in use (`code` in_use), the program's own standard stream (0 to 2)
// that has it open, as a shell's redirection leaves it: -1 when none does.
struct NameFault {
  std::string device;
  char forbidden = '\0';
  bool trimmed = false;
  int stream = -1;
};
NameFault name_fault(const Name& name, Code code = 0);

// An input is opened without waiting, so that a FIFO named twice can be refused before any
// open waits for its writer; await_input then waits for what its first read needs. A folder is
// refused as EISDIR. Inputs get the bytes as they are on disk.
Result<int> open_input(const Name& name);
Code await_input(int fd);
Result<int> open_output(const Name& name);  // created if missing, never emptied

// Bytes read (0 at the end of the file) or written. Retried when a signal came first.
Result<std::size_t> read(int fd, char* buf, std::size_t size);
Result<std::size_t> write(int fd, const char* data, std::size_t size);
Code close(int fd);

// What the system says an open file is: its kind, and what tells it apart from other files.
struct FileId {
  enum class Kind { regular, block, character, terminal, fifo, other } kind = Kind::other;
  bool known = false;        // whether `device` and `file` tell this file apart
  std::uint64_t device = 0;  // the file system, or the volume
  // The file on it: 128 bits, as Windows' FileIdInfo gives them (ReFS needs all of them).
  std::array<std::uint64_t, 2> file{};
  std::uint64_t device_named = 0;  // the device that a device node stands for
};
Result<FileId> identify(int fd);

// Whether two identities that tell their files apart are one file.
inline bool same_file(const FileId& a, const FileId& b) {
  return a.known && b.known && a.device == b.device && a.file == b.file;
}

// Where the next read or write of `fd` goes, or an error where a file has no such place (a
// pipe); and the same place moved back by `bytes`.
Result<std::uint64_t> offset(int fd);
Code seek_back(int fd, std::size_t bytes);

// Shortens a regular file to `size` bytes; anything else (a pipe, a device) is left as it is.
Code cut(int fd, std::uint64_t size);

// The calls a run makes on its files, behind one interface: the system's (SystemFiles), or a
// test's that fails them on demand or keeps the files in memory. Each means what the function
// of its name above means.
class Files {
 public:
  Files() = default;
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  virtual Result<int> open_input(const Name& name) = 0;
  virtual Code await_input(int fd) = 0;
  virtual Result<int> open_output(const Name& name) = 0;
  virtual Result<std::size_t> read(int fd, char* buf, std::size_t size) = 0;
  virtual Result<std::size_t> write(int fd, const char* data, std::size_t size) = 0;
  virtual Code close(int fd) = 0;
  virtual Result<FileId> identify(int fd) = 0;
  virtual Result<std::uint64_t> offset(int fd) = 0;
  virtual Code cut(int fd, std::uint64_t size) = 0;

 protected:
  ~Files() = default;
};

// The system's own calls. Final, so that code given this type calls them directly: the write of
// each line stays inline in the merge loop.
class SystemFiles final : public Files {
 public:
  Result<int> open_input(const Name& name) override { return os::open_input(name); }
  Code await_input(int fd) override { return os::await_input(fd); }
  Result<int> open_output(const Name& name) override { return os::open_output(name); }
  Result<std::size_t> read(int fd, char* buf, std::size_t size) override {
    return os::read(fd, buf, size);
  }
  Result<std::size_t> write(int fd, const char* data, std::size_t size) override {
    return os::write(fd, data, size);
  }
  Code close(int fd) override { return os::close(fd); }
  Result<FileId> identify(int fd) override { return os::identify(fd); }
  Result<std::uint64_t> offset(int fd) override { return os::offset(fd); }
  Code cut(int fd, std::uint64_t size) override { return os::cut(fd, size); }
};

// An open file of `files`, closed on destruction unless close() was called (and checked) first;
// or none (-1, and no `files`).
class File {
 public:
  File(Files* files, int fd) : files_(files), fd_(fd) { assert(files != nullptr || fd < 0); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() {
    if (fd_ >= 0) (void)files_->close(fd_);
  }
  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] Files& files() const { return *files_; }
  Code close() { return fd_ >= 0 ? files_->close(std::exchange(fd_, -1)) : 0; }

 private:
  Files* files_;
  int fd_;
};

}  // namespace interclasare::os
