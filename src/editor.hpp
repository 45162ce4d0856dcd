// Line editing of the answers at a terminal: arrows, this run's history, Tab completing names.
#pragma once

#include <string>

namespace interclasare::editor {

// Starts the line editor, for standard input and output that are terminals: false when this
// build has none or it cannot start, and the answers are read plainly.
bool start();

// Shows `prompt` and reads one edited line into `line`, without its line end: 1, or 0 at the
// end of the input (Ctrl-D on an empty line). Each line read is recalled with Up.
int read_line(const char* prompt, std::string& line);

}  // namespace interclasare::editor
