// A named pipe's server for the rows that name one pipe as an input and as the output.
//   pipe_server NAME NUMBERS SAVED PROGRAM
// Serves \\.\pipe\NAME to PROGRAM, which it starts with its own standard handles: the first
// connection is sent NUMBERS and closed, what the second sends is saved to the file SAVED.
// Exits with the program's status.
#include <windows.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "helpers_windows.hpp"

namespace {

HANDLE process_handle = nullptr;

// Waits for an overlapped call on `pipe` to end, or for the program to end first: false then.
// `error` is what GetLastError said when the call returned `started`.
bool finish(HANDLE pipe, OVERLAPPED& o, BOOL started, DWORD error, DWORD& n) {
  if (started == 0 && error != ERROR_IO_PENDING) return error == ERROR_PIPE_CONNECTED;
  const std::array<HANDLE, 2> events = {o.hEvent, process_handle};
  if (WaitForMultipleObjects(2, events.data(), FALSE, INFINITE) != WAIT_OBJECT_0) {
    CancelIo(pipe);
    return false;
  }
  return GetOverlappedResult(pipe, &o, &n, FALSE) != 0;
}

bool connect(HANDLE pipe) {
  OVERLAPPED o{};
  o.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD n = 0;
  const BOOL started = ConnectNamedPipe(pipe, &o);
  const bool done = finish(pipe, o, started, GetLastError(), n);
  CloseHandle(o.hEvent);
  return done;
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = helpers::arguments(argc);
  if (argc != 5) {
    std::fputs("usage: pipe_server NAME NUMBERS SAVED PROGRAM\n", stderr);
    return 2;
  }
  const std::wstring name = std::wstring(L"\\\\.\\pipe\\") + argv[1];
  const auto instance = [&] {
    return CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                            PIPE_TYPE_BYTE | PIPE_WAIT, 2, 4096, 4096, 0, nullptr);
  };
  const HANDLE first = instance();
  process_handle = first == INVALID_HANDLE_VALUE ? nullptr : helpers::start_program(argv[4]);
  if (process_handle == nullptr) {
    std::fputs("cannot serve the pipe\n", stderr);
    return 2;
  }
  // The second instance waits for its connection before the first is sent anything, so the
  // program finds it whenever it opens its output, even if it is done before this goes on.
  const bool connected = connect(first);
  const HANDLE second = instance();
  if (second == INVALID_HANDLE_VALUE) {
    std::fputs("cannot serve the pipe\n", stderr);
    return 2;
  }
  OVERLAPPED waiting{};
  waiting.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const BOOL second_started = ConnectNamedPipe(second, &waiting);
  const DWORD second_error = GetLastError();
  const std::string numbers = helpers::utf8(argv[2]);
  if (connected) {
    OVERLAPPED o{};
    o.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD n = 0;
    const BOOL started =
        WriteFile(first, numbers.data(), static_cast<DWORD>(numbers.size()), &n, &o);
    finish(first, o, started, GetLastError(), n);
    CloseHandle(o.hEvent);
    FlushFileBuffers(first);  // until the program has read them: closing would drop them
  }
  CloseHandle(first);

  std::string saved;
  DWORD unused = 0;
  const bool second_connected =
      connected && finish(second, waiting, second_started, second_error, unused);
  CloseHandle(waiting.hEvent);
  if (second_connected) {
    OVERLAPPED o{};
    o.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::array<char, 4096> buf{};
    DWORD n = 0;
    // Read until the pipe breaks, which the program's end makes: not until the program ends,
    // which may come while its last bytes are still in the pipe.
    const auto read_some = [&] {
      if (ReadFile(second, buf.data(), buf.size(), &n, &o) == 0 &&
          GetLastError() != ERROR_IO_PENDING) {
        return false;
      }
      return GetOverlappedResult(second, &o, &n, TRUE) != 0;
    };
    while (read_some() && n > 0) saved.append(buf.data(), n);
    CloseHandle(o.hEvent);
  }
  CloseHandle(second);
  std::ofstream(std::filesystem::path(argv[3]), std::ios::binary) << saved;
  return static_cast<int>(helpers::exit_status(process_handle));
}
