// Holds a file open with no sharing, as Excel holds a workbook, while a program runs.
//   holder FILE PROGRAM
// Opens FILE for reading and writing with no share mode, starts PROGRAM with its own standard
// handles, and exits with the program's status.
#include <windows.h>

#include <cstdio>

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
  const HANDLE program = held == INVALID_HANDLE_VALUE ? nullptr : helpers::start_program(argv[2]);
  if (program == nullptr) {
    std::fputs("cannot hold the file\n", stderr);
    return 2;
  }
  const DWORD status = helpers::exit_status(program);
  CloseHandle(held);
  return static_cast<int>(status);
}
