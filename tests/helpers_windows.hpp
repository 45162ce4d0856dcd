// What the Windows test helpers share: their arguments as UTF-16, UTF-16 text as UTF-8, and
// starting a program and waiting for its status.
#pragma once

#include <windows.h>

#include <string>

namespace helpers {

// The command line's arguments as UTF-16: in the ANSI code page they would lose letters.
inline wchar_t** arguments(int& argc) { return CommandLineToArgvW(GetCommandLineW(), &argc); }

inline std::string utf8(const wchar_t* text) {
  std::string out(static_cast<std::size_t>(
                      WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr)),
                  '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), static_cast<int>(out.size()), nullptr,
                      nullptr);
  out.pop_back();  // the NUL
  return out;
}

// Starts `program` (no arguments) with the standard handles `start` names, or with this
// process's own; its process, or nullptr.
inline HANDLE start_program(const wchar_t* program, STARTUPINFOW start = {}) {
  start.cb = sizeof start;
  std::wstring command = L"\"" + std::wstring(program) + L"\"";
  PROCESS_INFORMATION process{};
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                     &process) == 0) {
    return nullptr;
  }
  CloseHandle(process.hThread);
  return process.hProcess;
}

// Waits a minute at most for `process` to end: its exit status, or 2 if it has none.
inline DWORD exit_status(HANDLE process) {
  WaitForSingleObject(process, 60000);
  DWORD status = 2;
  GetExitCodeProcess(process, &status);
  return status;
}

}  // namespace helpers
