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

// The longest name the system takes, in the units of Name: a longer answer is refused as soon as
// it passes this, so that an endless one costs nothing. A backslash separates folders on
// Windows; elsewhere it is a character of the name, which messages show escaped.
#ifdef _WIN32
constexpr std::size_t name_max = 32767;
constexpr bool backslash_separates = true;
#else
constexpr std::size_t name_max = PATH_MAX - 1;
constexpr bool backslash_separates = false;
#endif

// A name written in UTF-8 (fixed names, tests), and a name as UTF-8 for messages.
Name name(std::string_view utf8);
std::string display(const Name& name);

// Makes a reader that goes away or a file-size limit a write error that we report, rather than
// a signal that kills the process without a word.
void start();

// Reads one whitespace-separated word of the dialogue from standard input into `word`, taking
// the character that ends it and nothing after. It stops early after a NUL or past name_max
// units, which the caller refuses. A UTF-8 byte order mark at the very start is skipped. 1 when
// a word was read, 0 at the end of the input, -1 with errno. On Windows a console is read as
// UTF-16 (a line holding only Ctrl-Z ends it), redirected input in binary, as UTF-16 after its
// byte order mark, else as UTF-8 when it is valid UTF-8, else in the ANSI code page; double
// quotes open and close stretches where blanks belong to the name, as on a Windows command line
// (a Windows name cannot hold a double quote), so that `""` is an empty word.
int read_word(Name& word);

// At a terminal (a console on Windows), reads and drops the rest of the line of the last word:
// it has been typed already, so nothing waits, and nothing typed is left for the next program.
// Elsewhere, nothing.
void drop_rest_of_line();

// Whether `fd` is a terminal (a console on Windows).
bool is_terminal(int fd);

// Writes UTF-8 text whole to standard output or standard error (to a Windows console as
// UTF-16). 0, or -1 with errno.
int show(int fd, std::string_view text);

// On Windows, when the program has a console window of its own (started by a double click),
// asks for Enter before the window closes, so that its last line can be read. Elsewhere,
// and when started from a shell or with redirected input, nothing.
void keep_window_open();

// Each returns -1 and leaves the reason in errno when it fails, like the calls beneath it.
int open_input(const Name& name);                          // the bytes as they are on disk
int open_output(const Name& name);                         // created if missing, never emptied
std::ptrdiff_t read(int fd, char* buf, std::size_t size);  // 0 at the end of the file
std::ptrdiff_t write(int fd, const char* data, std::size_t size);
int close(int fd);

// 1 when what is written to `out` can change what `in` reads: the same file, pipe or block
// device. A character device (a terminal, /dev/null) never counts: nothing written there comes
// back. 0 when they are apart.
int same_file(int in, int out);

// 1 when `a` and `b` are one file that cannot be read twice from its start: the same pipe,
// FIFO, socket or terminal. A regular file or a block device can, and gives 0.
int same_stream(int a, int b);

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
