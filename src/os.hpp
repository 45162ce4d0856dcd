// The system's calls, the one platform-specific interface: os_posix.cpp or os_windows.cpp.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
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

// Where the manual is, for the usage text.
#ifdef _WIN32
constexpr std::string_view manual = "interclasare.html, langa program";
#else
constexpr std::string_view manual = "man interclasare";
#endif

// A file name as the system takes it: bytes on POSIX; on Windows UTF-16, from the keyboard to
// the file system, since bytes in a code page lose letters (s and t with comma below).
#ifdef _WIN32
using Name = std::wstring;
#else
using Name = std::string;
#endif

// The longest name the system takes, in the units of Name, and the most bytes of an answer that
// can still make one. A backslash separates folders on Windows; elsewhere it is a character of
// the name, which messages show escaped. On Windows double quotes group blanks into a name, as
// on its command line (a Windows name cannot hold a double quote).
#ifdef _WIN32
constexpr std::size_t name_max = 32767;
constexpr std::size_t answer_max = 3 * name_max;  // UTF-8 takes at most 3 bytes a unit
constexpr bool backslash_separates = true;
constexpr bool quotes_group_blanks = true;
constexpr bool ctrl_z_ends_text = true;  // as text mode reads a file
#else
constexpr std::size_t name_max = PATH_MAX - 1;
constexpr std::size_t answer_max = name_max;
constexpr bool backslash_separates = false;
constexpr bool quotes_group_blanks = false;
constexpr bool ctrl_z_ends_text = false;
#endif

// A name written in UTF-8 (fixed names, tests), and a name as UTF-8 for messages.
Name name(std::string_view utf8);
std::string display(const Name& name);

// An answer's bytes as a name in `name`: as they are on POSIX. On Windows UTF-8 when they are
// valid UTF-8, else text in the console's code page where there is a console, else in the ANSI
// one. 0, or the code page whose text the bytes are not.
unsigned name_of_answer(const std::string& bytes, Name& name);

// Makes a reader that goes away or a file-size limit a write error that we report, rather than
// a signal that kills the process without a word; on Windows, puts standard input in binary.
void start();

// While the line editor has the terminal: every signal that ends a process (or stops it) and
// was not ignored at start is caught, to put the terminal's settings back as they were at this
// call before the program ends (or stops) by that signal, as it would have by default. The
// signal stays with the program, never sent on to its process group. Nothing on Windows.
void guard_terminal();

// Standard error sent to /dev/null until show_errors() is given what this returned: for a
// library that writes its own warnings there. Nothing on Windows.
int hide_errors();
void show_errors(int hidden);

// Whether `fd` is a terminal (a console on Windows).
bool is_terminal(int fd);

// Whether the answers are typed at a Windows console, which hands over characters rather than
// bytes: then read_console reads them. Never on POSIX, where a terminal hands over bytes.
bool typed_at_console();

// The next character typed at the console, as UTF-8 in `to` (room for 8 bytes): how many bytes,
// 0 at the end of the input (Ctrl-Z as the first character of a line), -1 with errno.
std::ptrdiff_t read_console(char* to);

// At a terminal, reads and drops the rest of the line being typed, which is there already, so
// that nothing waits and nothing typed is left for the next program.
void drop_typed_line();

// Writes UTF-8 text whole to standard output or standard error (to a Windows console as
// UTF-16). 0, or -1 with errno.
int show(int fd, std::string_view text);

// Whether the program has a console window of its own (Windows, started by a double click):
// then its last line would vanish with the window unless the program waits.
bool window_is_ours();

// Asks for Enter and waits for it, dropping what was typed before.
void wait_for_enter();

// Each returns -1 and leaves the reason in errno when it fails, like the calls beneath it.
// An input is opened without waiting, so that a FIFO named twice can be refused before any
// open waits for its writer; await_input then waits for what its first read needs.
int open_input(const Name& name);  // the bytes as they are on disk
int await_input(int fd);
int open_output(const Name& name);                         // created if missing, never emptied
std::ptrdiff_t read(int fd, char* buf, std::size_t size);  // 0 at the end of the file
std::ptrdiff_t write(int fd, const char* data, std::size_t size);
int close(int fd);

// What the system says an open file is: its kind, and what tells it apart from other files.
struct FileId {
  enum class Kind { regular, block, character, terminal, fifo, other } kind = Kind::other;
  bool known = false;              // whether `device` and `file` tell this file apart
  std::uint64_t device = 0;        // the file system, or the volume
  std::uint64_t file = 0;          // the file on it
  std::uint64_t device_named = 0;  // the device that a device node stands for
};
int identify(int fd, FileId& id);

// Where the next read or write of `fd` goes, or -1 where a file has no such place (a pipe);
// and the same place moved back by `bytes`.
std::int64_t offset(int fd);
std::int64_t seek_back(int fd, std::size_t bytes);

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
