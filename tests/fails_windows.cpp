// The Windows twin of fails.cpp, linked into a test build of the program: before main runs, it
// points the program's own imports of its file calls at versions that fail as
// INTERCLASARE_FAIL's rules "CALL NAME N ERRNO" say, logging each that fires to
// INTERCLASARE_FAIL_LOG. The calls keep their POSIX names: open is _wopen, read _read, write
// WriteFile, ftruncate SetFileInformationByHandle's end of file, fstat GetFileInformationByHandle
// and its Ex form's FileIdInfo, lseek _lseeki64, close _close. A file's name is its final path with
// / for \, so that a rule's NAME is the same on both systems. A close fails after really closing; a
// read or a write with ERRNO 0 takes only its first byte instead.
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fail_rules.hpp"

namespace {

using fail_rules::Rule;

// The calls as they were before the imports were pointed here.
using OpenCall = int(__cdecl*)(const wchar_t*, int, int);
using ReadCall = int(__cdecl*)(int, void*, unsigned);
using CloseCall = int(__cdecl*)(int);
using SeekCall = long long(__cdecl*)(int, long long, int);
using ClassCall = BOOL(WINAPI*)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);
using WriteCall = BOOL(WINAPI*)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
using InfoCall = BOOL(WINAPI*)(HANDLE, LPBY_HANDLE_FILE_INFORMATION);
OpenCall real_open = nullptr;
ReadCall real_read = nullptr;
CloseCall real_close = nullptr;
SeekCall real_seek = nullptr;
ClassCall real_size = nullptr;
WriteCall real_write = nullptr;
InfoCall real_info = nullptr;
ClassCall real_info_ex = nullptr;

// Notes in the log that a rule fired, through calls that are not failed here.
void log_fired(const Rule& rule) {
  const char* log = std::getenv("INTERCLASARE_FAIL_LOG");
  if (log == nullptr) return;
  const HANDLE h = CreateFileA(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  const std::string line = rule.call + ' ' + rule.name + '\n';
  DWORD n = 0;
  (void)real_write(h, line.data(), static_cast<DWORD>(line.size()), &n, nullptr);
  (void)CloseHandle(h);
}

// `wide` in UTF-8, its \ turned to /.
std::string narrow(std::wstring_view wide) {
  std::string out(wide.size() * 3, '\0');
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                    out.data(), static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(static_cast<std::size_t>(n > 0 ? n : 0));
  for (char& c : out) c = c == '\\' ? '/' : c;
  return out;
}

// The rule that makes this call on the file named `name` fail, if any.
const Rule* due_by_name(std::string_view call, std::string_view name) {
  return fail_rules::due_by_name(fail_rules::rules(), call, name, log_fired);
}

// The rule that makes this call on the open file `h` fail, if any; a pipe or a console has no
// final path, and no rule.
const Rule* due(std::string_view call, HANDLE h) {
  std::wstring path(MAX_PATH * 4, L'\0');
  const DWORD n = GetFinalPathNameByHandleW(h, path.data(), static_cast<DWORD>(path.size()), 0);
  if (n == 0 || n >= path.size()) return nullptr;
  path.resize(n);
  return due_by_name(call, narrow(path));
}

HANDLE handle(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

int __cdecl failing_open(const wchar_t* path, int flags, int mode) {
  if (const Rule* rule = due_by_name("open", narrow(path))) {
    _doserrno = rule->error == EACCES ? ERROR_ACCESS_DENIED : 0;
    errno = rule->error;
    return -1;
  }
  return real_open(path, flags, mode);
}

int __cdecl failing_read(int fd, void* buf, unsigned size) {
  if (const Rule* rule = due("read", handle(fd))) {
    if (rule->error == 0) return real_read(fd, buf, size < 1 ? size : 1);
    errno = rule->error;
    return -1;
  }
  return real_read(fd, buf, size);
}

// Windows' own code for each error the rules give.
DWORD system_error(int error) {
  switch (error) {
    case ENOSPC:
      return ERROR_DISK_FULL;
    case EPIPE:
      return ERROR_BROKEN_PIPE;
    case EACCES:
      return ERROR_ACCESS_DENIED;
    default:
      return ERROR_IO_DEVICE;
  }
}

BOOL WINAPI failing_write(HANDLE h, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED at) {
  if (const Rule* rule = due("write", h)) {
    if (rule->error == 0) return real_write(h, data, size < 1 ? size : 1, written, at);
    if (written != nullptr) *written = 0;
    SetLastError(system_error(rule->error));
    return FALSE;
  }
  return real_write(h, data, size, written, at);
}

// A call that takes a class of information, failing as `call`'s rules say for `watched` alone.
BOOL by_class(ClassCall real, const char* call, FILE_INFO_BY_HANDLE_CLASS watched, HANDLE h,
              FILE_INFO_BY_HANDLE_CLASS what, LPVOID info, DWORD size) {
  if (what == watched) {
    if (const Rule* rule = due(call, h)) {
      SetLastError(system_error(rule->error));
      return FALSE;
    }
  }
  return real(h, what, info, size);
}

BOOL WINAPI failing_size(HANDLE h, FILE_INFO_BY_HANDLE_CLASS what, LPVOID info, DWORD size) {
  return by_class(real_size, "ftruncate", FileEndOfFileInfo, h, what, info, size);
}

BOOL WINAPI failing_info(HANDLE h, LPBY_HANDLE_FILE_INFORMATION info) {
  if (const Rule* rule = due("fstat", h)) {
    SetLastError(system_error(rule->error));
    return FALSE;
  }
  return real_info(h, info);
}

BOOL WINAPI failing_info_ex(HANDLE h, FILE_INFO_BY_HANDLE_CLASS what, LPVOID info, DWORD size) {
  return by_class(real_info_ex, "fstat", FileIdInfo, h, what, info, size);
}

long long __cdecl failing_seek(int fd, long long offset, int whence) {
  if (const Rule* rule = due("lseek", handle(fd))) {
    errno = rule->error;
    return -1;
  }
  return real_seek(fd, offset, whence);
}

int __cdecl failing_close(int fd) {
  const Rule* rule = due("close", handle(fd));
  const int result = real_close(fd);
  if (rule != nullptr) {
    errno = rule->error;
    return -1;
  }
  return result;
}

// Points each of the program's imports of `function` at `replacement`, keeping the call it had
// in `original`.
template <typename Call>
void redirect(const char* function, Call replacement, Call& original) {
  auto* const base = reinterpret_cast<unsigned char*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* dll = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       dll->Name != 0; ++dll) {
    const auto* named = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + dll->OriginalFirstThunk);
    auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
    for (; named->u1.AddressOfData != 0; ++named, ++slot) {
      if (IMAGE_SNAP_BY_ORDINAL(named->u1.Ordinal)) continue;
      const auto* by_name =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + named->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), function) != 0) continue;
      DWORD was = 0;
      VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &was);
      original = reinterpret_cast<Call>(slot->u1.Function);
      slot->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, was, &was);
    }
  }
  if (original == nullptr) {
    std::fprintf(stderr, "fails: the program imports no %s\n", function);
    std::abort();
  }
}

// Before main: the program then makes its calls through the imports pointed here.
const bool redirected = [] {
  redirect("_wopen", &failing_open, real_open);
  redirect("_read", &failing_read, real_read);
  redirect("WriteFile", &failing_write, real_write);
  redirect("SetFileInformationByHandle", &failing_size, real_size);
  redirect("GetFileInformationByHandle", &failing_info, real_info);
  redirect("GetFileInformationByHandleEx", &failing_info_ex, real_info_ex);
  redirect("_lseeki64", &failing_seek, real_seek);
  redirect("_close", &failing_close, real_close);
  return true;
}();

}  // namespace
