// The console and the terminal: prompts and messages out, keys in, one implementation per system.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace interclasare::os {

// Whether `fd` is a terminal (a console on Windows).
bool is_terminal(int fd);

// Whether the answers are typed at a Windows console, which hands over UTF-16 units rather than
// bytes: then console_unit reads them. Never on POSIX, where a terminal hands over bytes.
bool typed_at_console();

// The next UTF-16 unit typed at the console: true, or false at the end of its input.
Result<bool> console_unit(char16_t& unit);

// At a POSIX terminal, reads and drops the rest of the line being typed, which is there
// already, so that nothing waits and nothing typed is left for the next program.
void drop_typed_line();

// The name of the locale's encoding, in which a terminal's text is typed.
std::string locale_encoding();

// At a POSIX terminal, reads and drops what is typed up to and with `end`, which comes without a
// line end: the terminal hands each byte over as it comes meanwhile, and its settings are then
// put back. `end` holds its first byte nowhere else. At the end of the input it stops.
void drop_typed_until(std::string_view end);

// Waits until a key is typed at the terminal (true), or until terminal_events has something
// to tell (false).
bool wait_for_key();

// Writes UTF-8 text whole to standard output or standard error (to a Windows console as
// UTF-16).
Code show(int fd, std::string_view text);

// Whether the program has a console window of its own (Windows, started by a double click):
// then its last line would vanish with the window unless the program waits.
bool window_is_ours();

// Drops what was typed before, shows `request` and waits for Enter.
void wait_for_enter(std::string_view request);

}  // namespace interclasare::os
