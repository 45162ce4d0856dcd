// Holds a file open with no sharing, as Excel holds a workbook, while a program runs.
//   holder FILE PROGRAM
// Opens FILE for reading and writing with no share mode, starts PROGRAM with its own standard
// handles, and exits with the program's status.
#include <windows.h>

#include <cstdio>
#include <string>

#include "helpers_windows.hpp"

int main() {
  int argc = 0;
  wchar_t** argv = helpers::arguments(argc);
  if (argc != 3) {
    std::fputs("usage: holder FILE PROGRAM\n", stderr);
    return 2;
  }
  const HANDLE held = CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  std::wstring command = L"\"" + std::wstring(argv[2]) + L"\"";
  STARTUPINFOW start{};
  start.cb = sizeof start;
  PROCESS_INFORMATION process{};
  if (held == INVALID_HANDLE_VALUE ||
      CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                     &process) == 0) {
    std::fputs("cannot hold the file\n", stderr);
    return 2;
  }
  WaitForSingleObject(process.hProcess, 60000);
  DWORD status = 2;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(held);
  return static_cast<int>(status);
}
