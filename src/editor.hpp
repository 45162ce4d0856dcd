// Line editing of the answers at a terminal: arrows, this run's history, Tab completing names.
#pragma once

#include <memory>
#include <string>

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

  // The encoding of the terminal's text (the locale's), when the last line read held a byte that
  // is not text in it: the editor cannot keep such a byte. Empty when it held none.
  [[nodiscard]] std::string undecodable() const;

  // Whether a letter of the last line read held a byte that a name's grammar reads specially:
  // in the locale's encoding (BIG5, GBK, Shift-JIS) the line is no names.
  [[nodiscard]] bool ascii_in_letter() const;

  struct Library;  // what is used of the library, once loaded

 private:
  std::unique_ptr<Library> library_;
};

}  // namespace interclasare
