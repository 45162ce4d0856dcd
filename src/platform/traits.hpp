// What differs between the systems as policy, not as calls: names, line ends, limits.
#pragma once

#include <climits>
#include <cstddef>
#include <string>
#include <string_view>

namespace interclasare::os {

enum class System { posix, windows };

#ifdef _WIN32
constexpr System system = System::windows;
#else
constexpr System system = System::posix;
#endif
constexpr bool windows = system == System::windows;

constexpr int standard_input = 0;
constexpr int standard_output = 1;
constexpr int standard_error = 2;

// The line end of a text file on this system; the output is written in binary with it, so that
// the bytes counted are the bytes on disk.
constexpr std::string_view line_end = windows ? "\r\n" : "\n";

// A file name as the system takes it: bytes on POSIX; on Windows UTF-16, from the keyboard to
// the file system, since bytes in a code page lose letters (s and t with comma below).
#ifdef _WIN32
using Name = std::wstring;
constexpr std::size_t name_max = 32767;  // in UTF-16 units
#else
using Name = std::string;
constexpr std::size_t name_max = PATH_MAX - 1;
#endif

// The most bytes of an answer that can still make a name: UTF-8 takes at most 3 bytes a unit.
constexpr std::size_t answer_max = windows ? 3 * name_max : name_max;

// A backslash separates folders on Windows; elsewhere it is a character of the name, which
// messages show escaped.
constexpr bool backslash_separates = windows;

// On Windows double quotes group blanks into a name, as on its command line (a Windows name
// cannot hold a double quote).
constexpr bool quotes_group_blanks = windows;

// cmd /u writes UTF-16 without a byte order mark; nothing on POSIX writes names so.
constexpr bool names_utf16_without_mark = windows;

// Windows takes some file names for devices wherever they are: nul.txt, sub\com1.log.
constexpr bool names_devices = windows;

// The bytes of a line that a POSIX terminal keeps in canonical mode before its line end
// (Linux's): a line that long may have lost the rest of what was typed.
constexpr std::size_t terminal_line_max = 4095;

// Text mode on Windows ends a file at Ctrl-Z.
constexpr bool ctrl_z_ends_text = windows;

}  // namespace interclasare::os
