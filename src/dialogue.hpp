// The console dialogue: prompts on standard output, file names from standard input.
#pragma once

#include <string_view>

#include "os.hpp"

namespace interclasare {

// Shows `prompt` and reads one name from standard input, taking nothing past the character
// that ends it; `what` names the answer in the error when standard input ends first.
os::Name ask(std::string_view prompt, const char* what);

// After the last answer: at a terminal, the rest of its line is dropped, so that nothing typed
// there reaches the next program; from a pipe or a file nothing more is read.
void end_dialogue();

// Whether the terminal's line is left unfinished by the dialogue (after a prompt, or Ctrl-D
// after a word): an error shown there then begins on a line of its own.
bool line_left_open();

// At the end of a run in a console window of its own (Windows, a double click), waits for a
// new Enter, so that the last line can be read before the window closes. Elsewhere, nothing.
void keep_window_open();

}  // namespace interclasare
