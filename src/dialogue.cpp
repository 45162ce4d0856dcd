// The console dialogue: names from the characters of standard input (words, quotes, the
// terminal's line, the editor's lines); nothing is read ahead but from a regular file, which gets
// back what was not used.
#include "dialogue.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>

#include "editor.hpp"
#include "reasons.hpp"
#include "text.hpp"

namespace interclasare {

namespace {

using text::is_space;

// Where the screen's line stands, as far as the dialogue moved it: a prompt leaves it open, the
// echo of a typed line end closes it, unless a prompt came after that echo (answers typed ahead
// on one line are read after their line was echoed).
struct Screen {
  bool open = false;
  bool prompt_after_echo = false;
};

Screen& screen() {
  static Screen s;
  return s;
}

// Shows a prompt, noting that it leaves the line open; `mid_line` when the input's line being
// read was typed, and echoed, before it.
void show_prompt(std::string_view prompt, bool mid_line) {
  if (os::show(os::standard_output, prompt) != 0) throw system_error(standard_output_name, errno);
  if (!os::is_terminal(os::standard_output)) return;
  screen().open = true;
  if (mid_line) screen().prompt_after_echo = true;
}

// Standard input a character at a time, as UTF-8 bytes: typed at a Windows console, or decoded
// by text::Source, which reads no byte past the character asked for.
class Answers {
 public:
  // The next byte in `c`: 1, or 0 at the end, or -1 with errno.
  int next(char& c) {
    if (ended_) return 0;  // a terminal would wait again after its end
    if (pos_ == size_) {
      std::size_t mark = 0;
      // A regular file can be read ahead and given back; anything else, a byte at a time.
      const std::size_t ask = regular_ && !source_.utf16() ? buf_.size() : 1;
      const std::ptrdiff_t n =
          console_ ? os::read_console(buf_.data()) : source_.read(buf_.data(), ask, mark);
      if (n <= 0) {
        ended_ = n == 0;
        return static_cast<int>(n);
      }
      pos_ = mark;
      size_ = static_cast<std::size_t>(n);
      if (pos_ == size_) return next(c);  // a byte order mark alone
    }
    c = buf_.at(pos_++);
    last_ = c;
    if (terminal_) {
      Screen& s = screen();
      s.open = c != '\n' || s.prompt_after_echo;
      if (c == '\n') s.prompt_after_echo = false;
    }
    return 1;
  }

  [[nodiscard]] bool console() const { return console_; }
  // Whether the names came as UTF-16 (from a file or a console), whose units that are no
  // character come marked.
  [[nodiscard]] bool utf16() const { return console_ || source_.utf16(); }

  // Gives back to a regular file what was read ahead of the last character taken, so that the
  // next program reads on from there.
  void give_back() {
    if (pos_ < size_ && os::offset(os::standard_input) >= 0) {
      (void)os::seek_back(os::standard_input, size_ - pos_);
    }
    pos_ = size_;
  }

  Answers() = default;
  Answers(const Answers&) = delete;
  Answers& operator=(const Answers&) = delete;
  ~Answers() { give_back(); }

  // Whether the last character read left a line unfinished.
  [[nodiscard]] bool mid_line() const { return last_ != '\n' && !ended_; }

 private:
  bool console_ = os::typed_at_console();
  bool terminal_ = os::is_terminal(os::standard_input);
  bool regular_ = [] {
    os::FileId id;
    return os::identify(os::standard_input, id) == 0 && id.kind == os::FileId::Kind::regular;
  }();
  text::Source source_{os::standard_input, 4, text::Source::Use::names};
  std::array<char, 4096> buf_{};  // at least text::utf8_room(4), a character sparingly decoded
  std::size_t pos_ = 0;
  std::size_t size_ = 0;
  char last_ = '\n';
  bool ended_ = false;
};

Answers& answers() {
  static Answers in;
  return in;
}

// More whitespace than this before a name is not a names file but an endless stream.
constexpr std::size_t blank_max = std::size_t{64} * 1024;

// Reads one word into `word`, taking the character that ends it and nothing after. It stops
// early after a NUL or past os::answer_max bytes, which the caller refuses, and returns -2
// after blank_max whitespace characters with no word. Where double quotes
// group blanks, a `"` opens or closes a stretch in which blanks belong to the name, and a line
// end still ends it; `""` is then an empty word. 1 when a word was read, 0 at the end of the
// input, -1 with errno.
int read_word(std::string& word) {
  Answers& in = answers();
  char c = 0;
  int r = 0;
  std::size_t blanks = 0;
  while ((r = in.next(c)) == 1 && is_space(c)) {
    if (++blanks > blank_max) return -2;
  }
  bool quoted = false;  // inside a stretch between double quotes
  bool any = false;     // a quote was met: even `""` is a word, if an empty one
  for (; r == 1; r = in.next(c)) {
    if (os::quotes_group_blanks) {
      if (c == '\r' || c == '\n') break;
      if (c == '"') {
        quoted = !quoted;
        any = true;
        continue;
      }
    }
    if (!quoted && is_space(c)) break;
    word += c;
    if (c == '\0' || word.size() > os::answer_max) return 1;
  }
  // A console line ends with CR LF: the LF goes with the CR.
  if (in.console() && r == 1 && c == '\r') r = in.next(c);
  if (r < 0) return -1;
  return word.empty() && !any ? 0 : 1;
}

// At a terminal a name is a word as a shell reads it, so that a name with blanks can be typed
// and a completed one is read back whole: a backslash takes the next character as it is, and
// '...' or "..." keep what is between them (in "...", \" and \\ are a quote and a backslash);
// a quote left open runs to the end of the line. From `line` at `pos`, at most os::answer_max
// bytes and one more go into `word`; `quoted` tells that a quote was met (`''` is a word).
void shell_word(std::string_view line, std::size_t& pos, std::string& word, bool& quoted) {
  char open = '\0';  // the quote a stretch is inside, if any
  for (; pos < line.size() && word.size() <= os::answer_max; ++pos) {
    const char c = line[pos];
    if (open == '\0' && is_space(c)) break;
    if (c == open) {
      open = '\0';
    } else if (open == '\0' && (c == '\'' || c == '"')) {
      open = c;
      quoted = true;
    } else if (c == '\\' && open != '\'' && pos + 1 < line.size() &&
               (open == '\0' || line[pos + 1] == '"' || line[pos + 1] == '\\')) {
      word += line[++pos];
    } else {
      word += c;
    }
  }
}

// A name as shell_word reads it back: a backslash before each blank, quote and backslash.
std::string escaped(std::string_view name) {
  std::string out;
  for (const char c : name) {
    if (is_space(c) || c == '\'' || c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// What was typed of a name, as completion looks it up.
std::string unescaped(std::string_view typed) {
  std::string name;
  bool quoted = false;
  for (std::size_t pos = 0; pos < typed.size(); ++pos) {
    shell_word(typed, pos, name, quoted);
    if (pos < typed.size()) name += typed[pos];  // a blank the line editor took in the word
  }
  return name;
}

// The line last read with the editor and how far its words have answered.
struct Edited {
  bool on = os::is_terminal(os::standard_input) && os::is_terminal(os::standard_output) &&
            editor::start(escaped, unescaped);
  std::string line;
  std::size_t pos = 0;
};

Edited& edited() {
  static Edited e;
  return e;
}

// The next word of the edited lines, as read_word gives it: a word left on the line answers at
// once, after its prompt; else a new line is edited after the prompt.
int edited_word(std::string_view prompt, std::string& word) {
  Edited& e = edited();
  bool prompted = false;
  for (;;) {
    while (e.pos < e.line.size() && is_space(e.line[e.pos])) ++e.pos;
    if (e.pos < e.line.size()) break;
    const int read = editor::read_line(std::string(prompt).c_str(), e.line);
    e.pos = 0;
    prompted = true;
    screen().open = read <= 0;  // Enter ended the line; Ctrl-D left it where it was
    if (read <= 0) return read;
  }
  if (!prompted) show_prompt(prompt, true);
  bool quoted = false;
  shell_word(e.line, e.pos, word, quoted);
  return 1;
}

// A console keeps its own count of where its line stands: a Ctrl-Z line ends the input but
// not its line.
void drop_rest_of_line() {
  if (!os::is_terminal(os::standard_input)) return;
  if (answers().console() || answers().mid_line()) os::drop_typed_line();
}

}  // namespace

os::Name ask(std::string_view prompt, const char* what) {
  std::string answer;
  int read = 0;
  if (edited().on) {
    read = edited_word(prompt, answer);
  } else {
    show_prompt(prompt, answers().mid_line());
    read = read_word(answer);
  }
  if (read == -2) throw too_many_blanks(what);
  if (read < 0) throw system_error(standard_input_name, errno);
  if (read == 0) throw ended_before(what);
  // Half a character is no name: refused rather than made into some other name.
  if (!edited().on && answers().utf16() && std::any_of(answer.begin(), answer.end(), [](char c) {
        return static_cast<unsigned char>(c) >= text::raw_mark;
      })) {
    throw not_utf16(what);
  }
  // The system would stop at the NUL and open some other file than the one typed.
  if (answer.find('\0') != std::string::npos) throw holds_nul(what);
  if (answer.size() > os::answer_max) throw system_error(what, ENAMETOOLONG);
  os::Name name;
  if (const unsigned page = os::name_of_answer(answer, name); page != 0) {
    throw not_in_code_page(what, page);
  }
  if (name.size() > os::name_max) throw system_error(what, ENAMETOOLONG);
  if (name.empty()) throw is_empty(what);  // `""` on Windows
  return name;
}

void end_dialogue() {
  // The editor has taken the whole line already: its words left over are dropped with it.
  if (edited().on) return;
  answers().give_back();
  drop_rest_of_line();
}

bool line_left_open() { return screen().open; }

void keep_window_open() {
  if (!os::window_is_ours()) return;
  // What was typed before, the rest of a line or lines typed ahead, cannot be the answer.
  drop_rest_of_line();
  os::wait_for_enter();
}

}  // namespace interclasare
