// The system's calls on Windows, through its C runtime and the Win32 console and file calls.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "windows_names.hpp"

namespace interclasare::os {

namespace {

// Whether a part of `name` is longer than the 255 units a file system takes.
bool part_too_long(const Name& name) {
  std::size_t run = 0;
  for (const wchar_t c : name) {
    run = c == L'\\' || c == L'/' ? 0 : run + 1;
    if (run > 255) return true;
  }
  return false;
}

// The descriptor, or the error read at once, in Windows' own terms where the C runtime's errno
// would blur them: a forbidden character is no "invalid argument", a file held by another
// program is no missing permission. Windows refuses to open a folder as "access denied", and a
// part too long as "not found": say what the matter really is.
Result<int> opened(int fd, const Name& name) {
  if (fd >= 0) return {fd, 0};
  const int e = errno;
  switch (_doserrno) {
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
      return {-1, bad_name};
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return {-1, in_use};
    case ERROR_INVALID_HANDLE:  // what opening CON gives without a console
      return {-1, no_console};
    case ERROR_FILENAME_EXCED_RANGE:
      return {-1, ENAMETOOLONG};
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return {-1, part_too_long(name) ? ENAMETOOLONG : ENOENT};
    default:
      break;
  }
  if (e != EACCES) return {-1, e};
  const DWORD attributes = GetFileAttributesW(name.c_str());
  const bool folder =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return {-1, folder ? EISDIR : EACCES};
}

HANDLE handle(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// The error of the Win32 call that just failed, as the words know it.
Code last_error() {
  switch (GetLastError()) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    default:
      return EIO;
  }
}

// Ends the process as the system's own handler does on Ctrl-C and Ctrl-Break, with the status
// it gives, which Wine's does not. Each line is one write: the output ends with a whole one.
[[noreturn]] void end_interrupted() { ExitProcess(STATUS_CONTROL_C_EXIT); }

BOOL WINAPI on_interrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  end_interrupted();
}

// A console read that gave nothing, or was aborted: in processed-input mode only Ctrl-C or
// Ctrl-Break cut one short so (Ctrl-Z comes as a character), whether or not their event reaches
// on_interrupt (Wine's console sends none). Never taken for the end of the input.
void end_if_interrupted(HANDLE h) {
  DWORD mode = 0;
  if (GetConsoleMode(h, &mode) != 0 && (mode & ENABLE_PROCESSED_INPUT) != 0) end_interrupted();
}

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

// Files on disk are told apart by volume and file index: FileIdInfo's 128 bits, exact on ReFS,
// whose 64-bit index is not unique; the 64-bit one where the system lacks it. A pipe's ends have
// no name to be opened by twice. Every console is one, which gives nothing back.
Result<FileId> identify_handle(HANDLE h) {
  using Kind = FileId::Kind;
  FileId id;
  if (is_console(h)) {
    id.kind = Kind::terminal;
    return {id, 0};
  }
  switch (GetFileType(h)) {
    case FILE_TYPE_DISK: {
      // Wine has no answer for a Linux file it hands over as standard input outside any
      // Windows shell: such a file cannot be told apart, and is refused.
      BY_HANDLE_FILE_INFORMATION info{};
      if (GetFileInformationByHandle(h, &info) == 0) return {id, EIO};
      id.kind = Kind::regular;
      id.known = true;
      id.device = info.dwVolumeSerialNumber;
      id.file = {std::uint64_t{info.nFileIndexHigh} << 32U | info.nFileIndexLow, 0};
      FILE_ID_INFO exact{};
      if (GetFileInformationByHandleEx(h, FileIdInfo, &exact, sizeof exact) != 0) {
        static_assert(sizeof exact.FileId.Identifier == sizeof id.file);
        id.device = exact.VolumeSerialNumber;
        std::memcpy(id.file.data(), exact.FileId.Identifier, sizeof id.file);
        break;
      }
      // Only a system or a file system without it keeps the index; any other failure would
      // leave two handles of one file told apart differently.
      switch (GetLastError()) {
        case ERROR_INVALID_PARAMETER:
        case ERROR_NOT_SUPPORTED:
        case ERROR_INVALID_FUNCTION:
          break;
        default:
          return {id, EIO};
      }
      break;
    }
    case FILE_TYPE_CHAR:
      id.kind = Kind::character;
      break;
    case FILE_TYPE_PIPE:
      id.kind = Kind::fifo;
      break;
    default:
      break;
  }
  return {id, 0};
}

// The program's own standard stream (0 to 2) that has the file `name` open, or -1. The file is
// opened for its attributes alone, which no other open's sharing bars, and compared by what it
// is, whatever the spelling of its name.
int own_stream_holding(const Name& name) {
  const HANDLE h = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return -1;
  const Result<FileId> file = identify_handle(h);
  CloseHandle(h);
  if (!file.ok()) return -1;
  for (const int stream : {standard_input, standard_output, standard_error}) {
    const Result<FileId> own = identify(stream);
    if (own.ok() && same_file(own.value, file.value)) return stream;
  }
  return -1;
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

NameFault name_fault(const Name& name, Code code) {
  const std::string shown = display(name);
  // A device asked for by its own name is blamed when it did not open, unless the reason says
  // already what it lacks.
  if (code == 0 || code == no_console) return {device_in_name(shown)};
  return {device_of(shown), code == bad_name ? forbidden_in_name(shown) : '\0',
          trimmed_to_nothing(shown), code == in_use ? own_stream_holding(name) : -1};
}

AnswerFault name_of_answer(const std::string& bytes, bool utf8_known, Name& name) {
  name = widen(bytes, CP_UTF8, MB_ERR_INVALID_CHARS);
  const bool utf8 = !name.empty() || bytes.empty();
  if (utf8 && utf8_known) return {};
  // cmd writes its pipes and files in the console's code page; without a console, a program
  // writes in the ANSI one.
  const UINT console = GetConsoleCP();
  const UINT page = console != 0 ? console : GetACP();
  if (utf8 && page == CP_UTF8) return {};
  const Name in_page = widen(bytes, page, MB_ERR_INVALID_CHARS);
  // Text both ways, and other letters in each (cmd writes "ăş" in code page 852 as C7 AD, which
  // is UTF-8's U+01ED): no guess says which was meant.
  if (utf8) return in_page.empty() || in_page == name ? AnswerFault{} : AnswerFault{page, true};
  name = in_page;
  return name.empty() ? AnswerFault{page, false} : AnswerFault{};
}

// No name typed at a console is read as a shell's word: nothing asks for a home.
std::optional<std::string> home_of(const std::string& /*user*/) { return std::nullopt; }

// Redirected standard input in binary: in text mode the C runtime would end it at a 0x1A byte
// and take CR LF apart from the names.
void start() {
  (void)_setmode(standard_input, _O_BINARY);
  (void)SetConsoleCtrlHandler(on_interrupt, TRUE);
}

// The console's own editing keeps no settings of ours to put back.
bool guard_terminal() { return false; }

void editing(bool /*on*/) {}

int quoting_key() { return -1; }

TerminalEvents terminal_events() { return {}; }

// The console hands over UTF-16, which the program reads as UTF-8.
std::string locale_encoding() { return "UTF-8"; }

bool wait_for_key() { return true; }

int hide_errors() { return -1; }

void show_errors(int /*hidden*/) {}

bool typed_at_console() { return is_console(GetStdHandle(STD_INPUT_HANDLE)); }

Result<bool> console_unit(char16_t& unit) {
  wchar_t c = 0;
  DWORD n = 0;
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  const BOOL read = ReadConsoleW(in, &c, 1, &n, nullptr);
  if (read != 0 ? n == 0 : GetLastError() == ERROR_OPERATION_ABORTED) end_if_interrupted(in);
  if (read == 0) return {false, EIO};
  unit = static_cast<char16_t>(c);
  return {n == 1, 0};
}

// A console's line is read above, unit by unit, where its end is known.
void drop_typed_line() {}

// A console hands over no paste marks.
void drop_typed_until(std::string_view /*end*/) {}

bool is_terminal(int fd) { return is_console(handle(fd)); }

Code show(int fd, std::string_view text) {
  if (const HANDLE h = handle(fd); is_console(h)) {
    const std::wstring wide = name(text);
    // The console may take a part at a time: the rest is written again.
    for (std::size_t done = 0; done < wide.size();) {
      DWORD n = 0;
      const auto left = static_cast<DWORD>(wide.size() - done);
      if (WriteConsoleW(h, wide.data() + done, left, &n, nullptr) == 0 || n == 0) return EIO;
      done += n;
    }
    return 0;
  }
  while (!text.empty()) {
    // Through the C runtime, whose text mode ends lines with CR LF as Windows programs do.
    const int n = _write(fd, text.data(), static_cast<unsigned>(text.size()));
    if (n < 0) return errno;
    if (n == 0) return EIO;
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

// Keys typed before the request may reach the console only after it is shown, late from a
// loaded machine; a person answers it no sooner than this after reading it.
constexpr ULONGLONG settle_ms = 500;

void wait_for_enter(std::string_view request) {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  (void)FlushConsoleInputBuffer(in);
  (void)show(standard_output, request);
  // What reaches the console as the request settles was typed before it: dropped too.
  const ULONGLONG shown = GetTickCount64();
  for (ULONGLONG waited = 0; waited < settle_ms; waited = GetTickCount64() - shown) {
    if (WaitForSingleObject(in, static_cast<DWORD>(settle_ms - waited)) == WAIT_OBJECT_0) {
      (void)FlushConsoleInputBuffer(in);
    }
  }
  wchar_t c = 0;
  DWORD n = 0;
  while (ReadConsoleW(in, &c, 1, &n, nullptr) != 0 && n == 1 && c != L'\n') {
  }
}

Result<int> open_input(const Name& name) {
  return opened(_wopen(name.c_str(), _O_RDONLY | _O_BINARY), name);
}

// Nothing waits at an open here.
Code await_input(int /*fd*/) { return 0; }

// The console's input opens to be written too, and then takes no line; opened so, it cannot
// be told from the screen. Its name is refused.
Result<int> open_output(const Name& name) {
  if (device_of(display(name)) == "CONIN$") return {-1, keyboard};
  return opened(_wopen(name.c_str(), _O_WRONLY | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE), name);
}

// The Windows calls take an unsigned int count; our blocks and lines are far below that.
Result<std::size_t> read(int fd, char* buf, std::size_t size) {
  const int n = _read(fd, buf, static_cast<unsigned>(size));
  if ((n == 0 && size > 0) || (n < 0 && _doserrno == ERROR_OPERATION_ABORTED)) {
    end_if_interrupted(handle(fd));
  }
  if (n < 0) return {0, errno};
  return {static_cast<std::size_t>(n), 0};
}

// WriteFile rather than the C runtime's _write, which reports a write that failed part-way as
// a failure with nothing written: the part written is counted, so that it can be taken back.
Result<std::size_t> write(int fd, const char* data, std::size_t size) {
  DWORD written = 0;
  if (WriteFile(handle(fd), data, static_cast<DWORD>(size), &written, nullptr) != 0 ||
      written != 0) {
    return {written, 0};
  }
  return {0, last_error()};
}

Code close(int fd) { return _close(fd) == 0 ? 0 : errno; }

Result<FileId> identify(int fd) { return identify_handle(handle(fd)); }

Result<std::uint64_t> offset(int fd) {
  const long long at = _lseeki64(fd, 0, SEEK_CUR);
  if (at < 0) return {0, errno};
  return {static_cast<std::uint64_t>(at), 0};
}

Code seek_back(int fd, std::size_t bytes) {
  return _lseeki64(fd, -static_cast<long long>(bytes), SEEK_CUR) < 0 ? errno : 0;
}

// The file's end set in one call, which leaves its offset where it is.
Code cut(int fd, std::uint64_t size) {
  const HANDLE h = handle(fd);
  if (GetFileType(h) != FILE_TYPE_DISK) return 0;
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  return SetFileInformationByHandle(h, FileEndOfFileInfo, &end, sizeof end) != 0 ? 0 : last_error();
}

}  // namespace interclasare::os
