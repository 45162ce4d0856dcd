// The process: its signals, and standard error hidden from a library; one implementation per
// system.
#pragma once

namespace interclasare::os {

// Makes a reader that goes away or a file-size limit a write error that we report, rather than
// a signal that kills the process without a word; on Windows, puts standard input in binary.
void start();

// While the line editor has the terminal: every signal that ends a process (or stops it) and
// was not ignored at start is caught, to put the terminal's settings back as they were at this
// call before the program ends (or stops) by that signal, as it would have by default, and,
// continued in the foreground, to give them back to the editor and call `redraw`; a change of
// the window's size calls `resize`. The terminal is touched only while the program's job is
// its foreground: in the background (bg) the program runs on. The signal stays with the
// program, never sent on to its process group. Nothing on Windows.
void guard_terminal(void (*redraw)(), void (*resize)());

// Standard error sent to the null device until show_errors() is given what this returned: for
// a library that writes its own warnings there. Nothing on Windows.
int hide_errors();
void show_errors(int hidden);

}  // namespace interclasare::os
