// What the Windows test helpers share: their arguments as UTF-16, and UTF-16 text as UTF-8.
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

}  // namespace helpers
