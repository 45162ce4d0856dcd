// The system's calls on Windows, through its C runtime and the Win32 console and file calls.
#include "os.hpp"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

namespace interclasare::os {

namespace {

// Windows refuses to open a folder as "access denied"; say what the matter really is.
int folder_is_not_a_file(int fd, const Name& name) {
  if (fd >= 0 || errno != EACCES) return fd;
  const DWORD attributes = GetFileAttributesW(name.c_str());
  errno = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
              ? EISDIR
              : EACCES;
  return fd;
}

HANDLE handle(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool is_console(HANDLE h) {
  DWORD mode = 0;
  return GetConsoleMode(h, &mode) != 0;
}

// `bytes` in the code page `page` as UTF-16; empty when they are not valid there.
std::wstring widen(std::string_view bytes, UINT page, DWORD flags) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int n = MultiByteToWideChar(page, flags, bytes.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  if (n > 0) MultiByteToWideChar(page, flags, bytes.data(), size, out.data(), n);
  return out;
}

bool is_space(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

// Standard input one character at a time: UTF-16 from a console or after a UTF-16 byte order
// mark, else bytes, of which a word is decoded whole. Nothing is read ahead, so nothing is
// taken past the dialogue.
class Input {
 public:
  // The next character in `c`: 1, or 0 at the end, or -1 with errno.
  int next(wchar_t& c) { return console_ ? from_console(c) : from_bytes(c); }

  [[nodiscard]] bool console() const { return console_; }
  // Whether the characters are UTF-16 units rather than bytes.
  [[nodiscard]] bool wide() const { return console_ || encoding_ != Encoding::bytes; }

  // At a console, reads the rest of the line being typed, if one was begun.
  void drop_rest_of_line() {
    wchar_t c = 0;
    while (console_ && !ended_ && last_ != L'\n' && raw(c) == 1) {
    }
  }

 private:
  enum class Encoding { bytes, utf16le, utf16be };

  // A character as the console hands it over, noting where its line stands.
  int raw(wchar_t& c) {
    DWORD n = 0;
    if (ReadConsoleW(handle_, &c, 1, &n, nullptr) == 0) {
      errno = EIO;
      return -1;
    }
    ended_ = n == 0;
    if (n == 1) last_ = c;
    return n == 1 ? 1 : 0;
  }

  int from_console(wchar_t& c) {
    const bool line_start = last_ == L'\n';
    const int r = raw(c);
    // Ctrl-Z as the first character of a line ends the input, as at a console prompt.
    return r == 1 && c == L'\x1a' && line_start ? 0 : r;
  }

  int from_bytes(wchar_t& c) {
    if (std::exchange(first_, false)) {
      // A byte order mark at the very start: UTF-8's is not part of the text, UTF-16's says
      // how to read the rest. A pipe may hand its bytes over one by one.
      static constexpr std::array<std::string_view, 3> marks = {"\xEF\xBB\xBF", "\xFF\xFE",
                                                                "\xFE\xFF"};
      const auto may_become_a_mark = [&] {
        return std::any_of(marks.begin(), marks.end(), [&](std::string_view mark) {
          return pending_.size() < mark.size() && mark.starts_with(pending_);
        });
      };
      char b = 0;
      int r = 0;
      while (may_become_a_mark() && (r = byte(b)) == 1) pending_ += b;
      if (r < 0) return -1;
      if (pending_ == marks[1]) encoding_ = Encoding::utf16le;
      if (pending_ == marks[2]) encoding_ = Encoding::utf16be;
      if (pending_ == marks[0] || encoding_ != Encoding::bytes) pending_.clear();
    }
    if (!pending_.empty()) {
      c = static_cast<unsigned char>(pending_.front());
      pending_.erase(0, 1);
      return 1;
    }
    std::array<char, 2> b{};
    const int r = byte(b[0]);
    if (r != 1 || encoding_ == Encoding::bytes) {
      c = static_cast<unsigned char>(b[0]);
      return r;
    }
    const int s = byte(b[1]);
    if (s < 0) return -1;
    const auto lo = static_cast<unsigned char>(b[encoding_ == Encoding::utf16le ? 0 : 1]);
    const auto hi = static_cast<unsigned char>(b[encoding_ == Encoding::utf16le ? 1 : 0]);
    c = s == 0 ? L'\xfffd' : static_cast<wchar_t>(hi << 8U | lo);  // an odd last byte
    return 1;
  }

  static int byte(char& b) { return _read(standard_input, &b, 1); }

  HANDLE handle_ = GetStdHandle(STD_INPUT_HANDLE);
  bool console_ = is_console(handle_);
  wchar_t last_ = L'\n';  // the last character from the console
  bool ended_ = false;
  bool first_ = true;
  Encoding encoding_ = Encoding::bytes;
  std::string pending_;  // bytes read to look for a byte order mark that was not one
};

Input& input() {
  static Input in;
  return in;
}

}  // namespace

Name name(std::string_view utf8) { return widen(utf8, CP_UTF8, 0); }

std::string display(const Name& name) {
  if (name.empty()) return {};
  const int size = static_cast<int>(name.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, name.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, name.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

// Redirected standard input in binary: in text mode the C runtime would end it at a 0x1A byte
// and take CR LF apart from the names.
void start() { (void)_setmode(standard_input, _O_BINARY); }

int read_word(Name& word) {
  Input& in = input();
  std::wstring units;  // UTF-16, or one byte in each
  // A byte of UTF-8 is at most a third of a UTF-16 unit: the limit is checked again on the name.
  const std::size_t limit = in.wide() ? name_max : 3 * name_max;
  wchar_t c = 0;
  int r = 0;
  while ((r = in.next(c)) == 1 && is_space(c)) {
  }
  bool quoted = false;  // inside a stretch between double quotes
  bool any = false;     // a quote was met: even `""` is a word, if an empty one
  for (; r == 1; r = in.next(c)) {
    if (c == L'\r' || c == L'\n') break;  // a line end ends a name even inside quotes
    if (c == L'"') {
      quoted = !quoted;
      any = true;
      continue;
    }
    if (!quoted && is_space(c)) break;
    units += c;
    if (c == L'\0' || units.size() > limit) break;
  }
  // A console line ends with CR LF: the LF goes with the CR.
  if (in.console() && r == 1 && c == L'\r') r = in.next(c);
  if (r < 0) return -1;
  if (units.empty() && !any) return 0;
  if (in.wide()) {
    word = units;
  } else {
    std::string bytes;
    for (const wchar_t b : units) bytes += static_cast<char>(b);
    word = widen(bytes, CP_UTF8, MB_ERR_INVALID_CHARS);
    if (word.empty()) word = widen(bytes, CP_ACP, 0);
  }
  return 1;
}

void drop_rest_of_line() { input().drop_rest_of_line(); }

bool is_terminal(int fd) { return is_console(handle(fd)); }

int show(int fd, std::string_view text) {
  if (const HANDLE h = handle(fd); is_console(h)) {
    const std::wstring wide = name(text);
    DWORD n = 0;
    if (WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &n, nullptr) == 0) {
      errno = EIO;
      return -1;
    }
    return 0;
  }
  while (!text.empty()) {
    const int n = _write(fd, text.data(), static_cast<unsigned>(text.size()));
    if (n <= 0) return -1;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

void keep_window_open() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  std::array<DWORD, 2> processes{};
  // A shell that started us shares the console: then it is not ours to keep open.
  if (!is_console(in) || GetConsoleProcessList(processes.data(), 2) != 1) return;
  // What was typed before, the rest of a line or lines typed ahead, cannot be the answer.
  input().drop_rest_of_line();
  (void)FlushConsoleInputBuffer(in);
  (void)show(standard_output, "\nApasati Enter pentru a inchide fereastra.");
  wchar_t c = 0;
  DWORD n = 0;
  while (ReadConsoleW(in, &c, 1, &n, nullptr) != 0 && n == 1 && c != L'\n') {
  }
}

int open_input(const Name& name) {
  return folder_is_not_a_file(_wopen(name.c_str(), _O_RDONLY | _O_BINARY), name);
}

int open_output(const Name& name) {
  return folder_is_not_a_file(
      _wopen(name.c_str(), _O_WRONLY | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE), name);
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

// Of what Windows can name twice, only the console cannot be read twice from its start.
int same_stream(int a, int b) { return is_console(handle(a)) && is_console(handle(b)) ? 1 : 0; }

int cut(int fd, std::uint64_t size) {
  if (GetFileType(handle(fd)) != FILE_TYPE_DISK) return 0;
  const errno_t e = _chsize_s(fd, static_cast<long long>(size));
  if (e == 0) return 0;
  errno = e;
  return -1;
}

}  // namespace interclasare::os
