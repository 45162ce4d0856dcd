// Types keys, UTF-16 units and all, into the console it runs in, for a program it starts there,
// and checks how that program ends.
//   console_keys KEYS STATUS ERROR PROGRAM
// KEYS: what is typed; \uXXXX types one UTF-16 unit (half a surrogate pair too) and \n presses
// Enter; a \c at the end presses Ctrl-C once the program waits for more. The program runs in the
// current folder with the console as its standard input; its status must be STATUS and its standard
// error ERROR (with a CR LF after it, if any). Under Wine the console needs a terminal behind it
// (tmux) to take keys.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "helpers_windows.hpp"

namespace {

// The UTF-16 units that KEYS types.
std::wstring units(const std::wstring& keys) {
  std::wstring out;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == L'\\' && i + 1 < keys.size() && keys[i + 1] == L'n') {
      out += L'\r';
      i += 1;
    } else if (keys[i] == L'\\' && i + 1 < keys.size() && keys[i + 1] == L'u') {
      out += static_cast<wchar_t>(std::stoul(keys.substr(i + 2, 4), nullptr, 16));
      i += 5;
    } else {
      out += keys[i];
    }
  }
  return out;
}

bool type(HANDLE console, const std::wstring& text) {
  std::vector<INPUT_RECORD> records;
  for (const wchar_t c : text) {
    for (const BOOL down : {TRUE, FALSE}) {
      INPUT_RECORD r{};
      r.EventType = KEY_EVENT;
      r.Event.KeyEvent.bKeyDown = down;
      r.Event.KeyEvent.wRepeatCount = 1;
      r.Event.KeyEvent.wVirtualKeyCode = c == L'\r' ? VK_RETURN : 0;
      r.Event.KeyEvent.uChar.UnicodeChar = c;
      records.push_back(r);
    }
  }
  DWORD written = 0;
  return WriteConsoleInputW(console, records.data(), static_cast<DWORD>(records.size()),
                            &written) != 0 &&
         written == records.size();
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = helpers::arguments(argc);
  if (argc != 5) {
    std::fputs("usage: console_keys KEYS STATUS ERROR PROGRAM\n", stderr);
    return 2;
  }
  std::wstring keys = argv[1];
  const bool interrupt = keys.ends_with(L"\\c");
  if (interrupt) keys.resize(keys.size() - 2);
  // Ctrl-C reaches every program on the console: this one goes on to report.
  SetConsoleCtrlHandler([](DWORD) -> BOOL { return TRUE; }, TRUE);
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE in =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  &inherit, OPEN_EXISTING, 0, nullptr);
  const HANDLE err =
      CreateFileW(L"err.txt", GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  const HANDLE out =
      CreateFileW(L"out.txt", GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE ||
      !type(in, units(keys))) {
    std::fprintf(stderr, "cannot set the console up: error %lu\n", GetLastError());
    return 2;
  }
  STARTUPINFOW start{};
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = in;
  start.hStdOutput = out;
  start.hStdError = err;
  const HANDLE process = helpers::start_program(argv[4], start);
  if (process == nullptr) {
    std::fputs("cannot start the program\n", stderr);
    return 2;
  }
  if (interrupt && WaitForSingleObject(process, 2000) == WAIT_TIMEOUT) {
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
  }
  const DWORD status = helpers::exit_status(process);
  CloseHandle(err);
  CloseHandle(out);
  std::ifstream file("err.txt", std::ios::binary);
  const std::string shown{std::istreambuf_iterator<char>(file), {}};
  std::string expected = helpers::utf8(argv[3]);
  if (!expected.empty()) expected += "\r\n";
  int failures = 0;
  if (status != std::wcstoul(argv[2], nullptr, 10)) {
    std::fprintf(stderr, "status %lu, expected %ls\n", status, argv[2]);
    ++failures;
  }
  if (shown != expected) {
    std::fprintf(stderr, "error:\n%s\nexpected:\n%s\n", shown.c_str(), expected.c_str());
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
