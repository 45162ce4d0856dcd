// The console dialogue: with the line editor at a terminal, else on the system's own calls, with
// no stream buffers and nothing read ahead.
#include "dialogue.hpp"

#include <cerrno>
#include <string>

#include "editor.hpp"
#include "error.hpp"

namespace interclasare {

namespace {

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The line last read with the editor and how far its words have answered.
struct Edited {
  bool on = os::is_terminal(os::standard_input) && os::is_terminal(os::standard_output) &&
            editor::start();
  std::string line;
  std::size_t pos = 0;
};

Edited& edited() {
  static Edited e;
  return e;
}

// The next word of the edited lines, as read_word gives it: a word left on the line answers at
// once, after its prompt; else a new line is edited after the prompt.
int edited_word(std::string_view prompt, os::Name& word) {
  Edited& e = edited();
  bool prompted = false;
  for (;;) {
    while (e.pos < e.line.size() && is_space(e.line[e.pos])) ++e.pos;
    if (e.pos < e.line.size()) break;
    const int read = editor::read_line(std::string(prompt).c_str(), e.line);
    e.pos = 0;
    prompted = true;
    if (read <= 0) return read;
  }
  if (!prompted && os::show(os::standard_output, prompt) != 0) {
    throw system_error("iesirea standard", errno);
  }
  while (e.pos < e.line.size() && !is_space(e.line[e.pos]) && word.size() <= os::name_max) {
    word += e.line[e.pos++];
  }
  return 1;
}

}  // namespace

os::Name ask(std::string_view prompt, const char* what) {
  os::Name name;
  int read = 0;
  if (edited().on) {
    read = edited_word(prompt, name);
  } else {
    if (os::show(os::standard_output, prompt) != 0) throw system_error("iesirea standard", errno);
    read = os::read_word(name);
  }
  if (read < 0) throw system_error("intrarea standard", errno);
  if (read == 0) throw Error(std::string("intrarea standard: s-a terminat inainte de ") + what);
  // The system would stop at the NUL and open some other file than the one typed.
  if (name.find(os::Name::value_type{}) != os::Name::npos) {
    throw Error(what + std::string(": contine un octet nul"));
  }
  if (name.size() > os::name_max) throw system_error(what, ENAMETOOLONG);
  if (name.empty()) throw Error(what + std::string(": este gol"));  // `""` on Windows
  return name;
}

void end_dialogue() {
  // The editor has taken the whole line already: its words left over are dropped with it.
  if (!edited().on) os::drop_rest_of_line();
}

}  // namespace interclasare
