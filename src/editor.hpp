// Line editing of the answers at a terminal: arrows, this run's history, Tab completing names.
#pragma once

#include <memory>
#include <string>

#include "platform/result.hpp"

namespace interclasare {

// The line editor, where this build has one. Completion writes names as the shell grammar
// reads them back.
class Editor {
 public:
  Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;
  ~Editor();

  // Starts it, for standard input and output that are terminals: false when this build has none
  // or it cannot start, and the answers are read plainly.
  bool start();

  // Shows `prompt` and reads one edited line into `line`, without its line end: true, or false
  // at the end of the input (Ctrl-D on an empty line). Each line read is recalled with Up.
  bool read_line(const std::string& prompt, std::string& line);

  // 0, or why the last line read is no names, by the rule of text typed at a terminal
  // (text::TypedText), or because a character typed as text was not put in the line: a NUL
  // after the key that quotes the next (os::nul_typed), which the editor drops.
  [[nodiscard]] os::Code fault() const;

  // Whether a paste began in the lines read has not ended with them: the rest is still to come.
  [[nodiscard]] bool pasting() const;

  struct Library;  // what is used of the library, once loaded

 private:
  std::unique_ptr<Library> library_;
};

}  // namespace interclasare
