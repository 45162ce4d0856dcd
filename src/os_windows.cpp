// The system's calls on Windows, through its C runtime and the Win32 console and file calls.
#include "os.hpp"
#include "text.hpp"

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

// The console: characters as it hands them over, noting where their line stands.
class Console {
 public:
  // The next character as UTF-8 in `to`: how many bytes, 0 at the end, -1 with errno.
  std::ptrdiff_t next(char* to) {
    if (ended_) return 0;  // after half a pair that the end cut short
    const bool line_start = last_ == L'\n';
    std::array<wchar_t, 2> units{};
    int r = unit(units[0]);
    if (r != 1) return r;
    // Ctrl-Z as the first character of a line ends the input, as at a console prompt.
    if (units[0] == L'\x1a' && line_start) return 0;
    int count = 1;
    if (is_high(units[0])) {
      if ((r = unit(units[1])) < 0) return -1;
      if (r == 1 && is_low(units[1])) {
        count = 2;
      } else if (r == 1) {
        pending_ = units[1];  // the next character's, not this one's
        last_ = units[0];
      }
    }
    if (count == 1 && (is_high(units[0]) || is_low(units[0]))) {
      // Half a pair is no character: its bytes come marked, for the dialogue to refuse.
      const auto u = static_cast<unsigned>(units[0]);
      return text::put_raw(text::put_raw(to, u & 0xffU), u >> 8U) - to;
    }
    return WideCharToMultiByte(CP_UTF8, 0, units.data(), count, to, 8, nullptr, nullptr);
  }

  // Reads the rest of the line being typed, if one was begun.
  void drop_line() {
    wchar_t c = 0;
    while (!ended_ && last_ != L'\n' && unit(c) == 1) {
    }
  }

 private:
  static bool is_high(wchar_t c) { return c >= 0xd800 && c <= 0xdbff; }
  static bool is_low(wchar_t c) { return c >= 0xdc00 && c <= 0xdfff; }

  int unit(wchar_t& c) {
    if (pending_ != 0) {
      c = last_ = std::exchange(pending_, 0);
      return 1;
    }
    DWORD n = 0;
    if (ReadConsoleW(handle_, &c, 1, &n, nullptr) == 0) {
      errno = EIO;
      return -1;
    }
    ended_ = n == 0;
    if (n == 1) last_ = c;
    return n == 1 ? 1 : 0;
  }

  HANDLE handle_ = GetStdHandle(STD_INPUT_HANDLE);
  wchar_t last_ = L'\n';
  wchar_t pending_ = 0;  // read after half a pair, and not yet handed over
  bool ended_ = false;
};

Console& console() {
  static Console c;
  return c;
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

unsigned name_of_answer(const std::string& bytes, Name& name) {
  name = widen(bytes, CP_UTF8, MB_ERR_INVALID_CHARS);
  if (!name.empty() || bytes.empty()) return 0;
  // cmd writes its pipes and files in the console's code page; without a console, a program
  // writes in the ANSI one.
  const UINT console = GetConsoleCP();
  const UINT page = console != 0 ? console : GetACP();
  name = widen(bytes, page, MB_ERR_INVALID_CHARS);
  return name.empty() ? page : 0;
}

// Redirected standard input in binary: in text mode the C runtime would end it at a 0x1A byte
// and take CR LF apart from the names.
void start() { (void)_setmode(standard_input, _O_BINARY); }

// The console's own editing keeps no settings of ours to put back.
void guard_terminal() {}

int hide_errors() { return -1; }

void show_errors(int /*hidden*/) {}

bool typed_at_console() { return is_console(GetStdHandle(STD_INPUT_HANDLE)); }

std::ptrdiff_t read_console(char* to) { return console().next(to); }

void drop_typed_line() { console().drop_line(); }

bool is_terminal(int fd) { return is_console(handle(fd)); }

int show(int fd, std::string_view text) {
  if (const HANDLE h = handle(fd); is_console(h)) {
    const std::wstring wide = name(text);
    // The console may take a part at a time: the rest is written again.
    for (std::size_t done = 0; done < wide.size();) {
      DWORD n = 0;
      const auto left = static_cast<DWORD>(wide.size() - done);
      if (WriteConsoleW(h, wide.data() + done, left, &n, nullptr) == 0 || n == 0) {
        errno = EIO;
        return -1;
      }
      done += n;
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

// A shell that started us shares the console: then it is not ours to keep open.
bool window_is_ours() {
  std::array<DWORD, 2> processes{};
  return is_console(GetStdHandle(STD_INPUT_HANDLE)) &&
         GetConsoleProcessList(processes.data(), 2) == 1;
}

void wait_for_enter() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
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

// Nothing waits at an open here.
int await_input(int /*fd*/) { return 0; }

int open_output(const Name& name) {
  return folder_is_not_a_file(
      _wopen(name.c_str(), _O_WRONLY | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE), name);
}

// The Windows calls take an unsigned int count; our blocks and lines are far below that.
std::ptrdiff_t read(int fd, char* buf, std::size_t size) {
  return _read(fd, buf, static_cast<unsigned>(size));
}

// WriteFile rather than the C runtime's _write, which reports a write that failed part-way as
// a failure with nothing written: the part written is counted, so that it can be taken back.
std::ptrdiff_t write(int fd, const char* data, std::size_t size) {
  DWORD written = 0;
  if (WriteFile(handle(fd), data, static_cast<DWORD>(size), &written, nullptr) != 0 ||
      written != 0) {
    return static_cast<std::ptrdiff_t>(written);
  }
  switch (GetLastError()) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      errno = ENOSPC;
      break;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      errno = EPIPE;
      break;
    case ERROR_ACCESS_DENIED:
      errno = EACCES;
      break;
    default:
      errno = EIO;
  }
  return -1;
}

int close(int fd) { return _close(fd); }

// Files on disk are told apart by volume and file index; a pipe's ends have no name to be
// opened by twice. Every console is one, which gives nothing back.
int identify(int fd, FileId& id) {
  const HANDLE h = handle(fd);
  using Kind = FileId::Kind;
  id = FileId{};
  if (is_console(h)) {
    id.kind = Kind::terminal;
    return 0;
  }
  switch (GetFileType(h)) {
    case FILE_TYPE_DISK: {
      BY_HANDLE_FILE_INFORMATION info{};
      if (GetFileInformationByHandle(h, &info) == 0) {
        errno = EIO;
        return -1;
      }
      id.kind = Kind::regular;
      id.known = true;
      id.device = info.dwVolumeSerialNumber;
      id.file = std::uint64_t{info.nFileIndexHigh} << 32U | info.nFileIndexLow;
      return 0;
    }
    case FILE_TYPE_CHAR:
      id.kind = Kind::character;
      return 0;
    case FILE_TYPE_PIPE:
      id.kind = Kind::fifo;
      return 0;
    default:
      return 0;
  }
}

std::int64_t offset(int fd) { return _lseeki64(fd, 0, SEEK_CUR); }

std::int64_t seek_back(int fd, std::size_t bytes) {
  return _lseeki64(fd, -static_cast<long long>(bytes), SEEK_CUR);
}

int cut(int fd, std::uint64_t size) {
  if (GetFileType(handle(fd)) != FILE_TYPE_DISK) return 0;
  const errno_t e = _chsize_s(fd, static_cast<long long>(size));
  if (e == 0) return 0;
  errno = e;
  return -1;
}

}  // namespace interclasare::os
