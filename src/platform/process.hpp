// The process: its signals, and standard error hidden from a library; one implementation per
// system.
#pragma once

namespace interclasare::os {

// Makes a reader that goes away or a file-size limit a write error that we report, rather than
// a signal that kills the process without a word; on Windows, puts standard input in binary.
void start();

// Readies the terminal for the line editor: false when it cannot have it (in the background,
// with SIGTTIN ignored or blocked, or not a terminal). A job started in the background first
// waits for the foreground, as a read of the terminal would make it wait. From then on: every
// signal that ends a process (a fault among them)
// or stops it, and was not ignored at start, is caught, to put the terminal's settings back as
// they were at this call before the program ends (or stops) by that signal, as it would have by
// default. Continued in the foreground while a line is edited, the editor's settings are given
// back; that, and a change of the window's size, is only noted for the editor's read loop
// (terminal_events, wait_for_key), which redraws; so is a stop that did not happen (an orphaned
// job), after which the editor's settings are given back. The settings are touched only while
// the program's job is the terminal's foreground, where the terminal controls no job, or where
// it still holds the editor's settings (a shell took it back from the stopped job first): in
// the background (bg) the program runs on. The signal stays with the program, never sent on to its
// process group. Nothing on Windows.
bool guard_terminal();

// The terminal's settings now are the editor's while it edits a line (`on`), to be given back
// when the program is continued; off once the line is read.
void editing(bool on);

// The key that has the line editor put the next one in the line as it is, as the terminal had
// it before editing (stty lnext): -1 where it has none.
int quoting_key();

// What happened to the terminal since the last call, for the editor to act on.
struct TerminalEvents {
  bool resized = false;    // the window changed its size
  bool continued = false;  // continued while editing, now in the foreground: draw the line again
};
TerminalEvents terminal_events();

// Standard error sent to the null device until show_errors() is given what this returned: for
// a library that writes its own warnings there. Nothing on Windows.
int hide_errors();
void show_errors(int hidden);

}  // namespace interclasare::os
