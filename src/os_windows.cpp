// The system's calls on Windows, through its C runtime and the Win32 console and file calls.
#include "os.hpp"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <array>
#include <cerrno>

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

// Standard input one character at a time: UTF-16 from a console, else bytes, of which a word
// is decoded whole. Nothing is read ahead, so nothing is taken past the dialogue.
class Input {
 public:
  // The next character in `c`: 1, or 0 at the end, or -1 with errno.
  int next(wchar_t& c) {
    if (!pending_.empty()) {
      c = pending_.front();
      pending_.erase(0, 1);
      return 1;
    }
    if (console_) return from_console(c);
    const int r = byte(c);
    // A byte order mark at the very start of redirected input is not part of the text.
    if (std::exchange(first_, false) && r == 1 && c == 0xef) {
      pending_ = c;
      for (const wchar_t want : {L'\xbb', L'\xbf'}) {
        wchar_t d = 0;
        const int s = byte(d);
        if (s < 0) return -1;
        if (s == 0) break;
        pending_ += d;
        if (d != want) break;
      }
      if (pending_ == L"\xef\xbb\xbf") pending_.clear();
      return next(c);
    }
    return r;
  }

  [[nodiscard]] bool console() const { return console_; }

 private:
  int from_console(wchar_t& c) {
    DWORD n = 0;
    if (ReadConsoleW(handle_, &c, 1, &n, nullptr) == 0) {
      errno = EIO;
      return -1;
    }
    // Ctrl-Z as the first character of a line ends the input, as at a console prompt.
    const bool end = n == 0 || (c == L'\x1a' && line_start_);
    line_start_ = c == L'\n';
    return end ? 0 : 1;
  }

  static int byte(wchar_t& c) {
    char b = 0;
    const int n = _read(standard_input, &b, 1);
    c = static_cast<unsigned char>(b);
    return n;
  }

  HANDLE handle_ = GetStdHandle(STD_INPUT_HANDLE);
  bool console_ = is_console(handle_);
  bool line_start_ = true;
  bool first_ = true;
  std::wstring pending_;  // bytes read to look for a byte order mark that was not one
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

void start() {}

int read_word(Name& word) {
  Input& in = input();
  std::wstring units;  // UTF-16 from a console, else one byte in each
  wchar_t c = 0;
  int r = 0;
  while ((r = in.next(c)) == 1 && is_space(c)) {
  }
  const bool quoted = r == 1 && c == L'"';
  if (quoted) r = in.next(c);
  for (; r == 1; r = in.next(c)) {
    if (quoted ? c == L'"' || c == L'\r' || c == L'\n' : is_space(c)) break;
    units += c;
  }
  // After a closing quote, the character that ends the word, as after any other word.
  if (quoted && r == 1 && c == L'"') r = in.next(c);
  // A console line ends with CR LF: the LF goes with the CR.
  if (in.console() && r == 1 && c == L'\r') r = in.next(c);
  if (r < 0) return -1;
  if (units.empty() && !quoted) return 0;
  if (in.console()) {
    word = units;
  } else {
    std::string bytes;
    for (const wchar_t b : units) bytes += static_cast<char>(b);
    word = widen(bytes, CP_UTF8, MB_ERR_INVALID_CHARS);
    if (word.empty()) word = widen(bytes, CP_ACP, 0);
  }
  return 1;
}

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

int cut(int fd, std::uint64_t size) {
  if (GetFileType(handle(fd)) != FILE_TYPE_DISK) return 0;
  const errno_t e = _chsize_s(fd, static_cast<long long>(size));
  if (e == 0) return 0;
  errno = e;
  return -1;
}

}  // namespace interclasare::os
