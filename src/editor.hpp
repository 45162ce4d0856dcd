// Line editing of the answers at a terminal: arrows, this run's history, Tab completing names.
#pragma once

#include <string>
#include <string_view>

namespace interclasare::editor {

// How the dialogue writes a name in a line, and reads back what was typed of one: completion
// inserts names written so, and looks up what was typed read back so.
using Escape = std::string (*)(std::string_view name);
using Unescape = std::string (*)(std::string_view typed);

// Starts the line editor, for standard input and output that are terminals: false when this
// build has none or it cannot start, and the answers are read plainly.
bool start(Escape escape, Unescape unescape);

// Shows `prompt` and reads one edited line into `line`, without its line end: 1, or 0 at the
// end of the input (Ctrl-D on an empty line). Each line read is recalled with Up.
int read_line(const char* prompt, std::string& line);

}  // namespace interclasare::editor
