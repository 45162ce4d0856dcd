// The console dialogue: prompts on standard output, file names from standard input.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <tuple>

#include "editor.hpp"
#include "grammar.hpp"
#include "platform/traits.hpp"
#include "text.hpp"
#include "typed.hpp"
#include "words.hpp"

namespace interclasare {

// Where the screen's line stands, as far as the dialogue moved it: a prompt leaves it open, the
// echo of a typed line end closes it, unless a prompt came after that echo (answers typed ahead
// on one line are read after their line was echoed).
struct Screen {
  bool open = false;
  bool prompt_after_echo = false;

  void echoed(char c) {
    open = c != '\n' || prompt_after_echo;
    if (c == '\n') prompt_after_echo = false;
  }
};

// How the bytes of answers are known to be text: not at all (UTF-8, or a code page's), UTF-8
// after its byte order mark, or decoded from UTF-16, where a byte that is no character comes
// marked.
enum class Encoded { unmarked, utf8_mark, utf16 };

// Standard input (or `fd`) a character at a time, as UTF-8 bytes: typed at a Windows console,
// or decoded by text::Source, which reads no byte past the character asked for. A regular file
// is read ahead, and gets back what was not used.
class Answers : public grammar::Chars {
 public:
  explicit Answers(Screen& screen, int fd = os::standard_input);
  // What `bytes` hand over, as from a pipe.
  Answers(Screen& screen, text::Bytes bytes);
  Answers(const Answers&) = delete;
  Answers& operator=(const Answers&) = delete;
  ~Answers() override;

  os::Result<bool> next(char& c) override;

  [[nodiscard]] bool console() const { return console_; }
  // The grammar of names from here.
  [[nodiscard]] grammar::Kind grammar() const;
  // How the names are known to be text: decoded from UTF-16 (from a file or a console), whose
  // units that are no character come marked; UTF-8 after its mark; or not at all.
  [[nodiscard]] Encoded encoded() const {
    // Not reached here: a console is Windows' (Wine's rows reach it).
    return console_ || source_.utf16() ? Encoded::utf16
           : utf8_mark_                ? Encoded::utf8_mark
                                       : Encoded::unmarked;
  }
  // Whether the last character read left a line unfinished.
  [[nodiscard]] bool mid_line() const { return last_ != '\n' && !ended_; }

  // Gives back to a regular file what was read ahead of the last character taken, so that the
  // next program reads on from there.
  void give_back();
  // At a terminal, drops the rest of the line being typed.
  void drop_line();

 private:
  Screen& screen_;
  int fd_;
  bool console_;
  bool terminal_;
  bool regular_;
  Typed typed_;
  text::Source source_;
  // Bytes asked of one read of UTF-16 names, sparingly: a unit, or two for a mark.
  static constexpr std::size_t raw_size = 4;
  std::array<char, 4096> buf_{};
  static_assert(std::tuple_size_v<decltype(buf_)> >= text::utf8_room(raw_size),
                "a read of UTF-16 decodes into the buffer");
  static_assert(std::tuple_size_v<decltype(buf_)> >= Typed::room, "a typed character fits");
  std::size_t pos_ = 0;
  std::size_t size_ = 0;
  char last_ = '\n';
  bool ended_ = false;
  bool pasting_ = false;    // a paste's start mark came, and not yet its end
  bool utf8_mark_ = false;  // a UTF-8 byte order mark came first
  // At a terminal without the line editor: the bytes of the line so far, and its text.
  std::size_t line_bytes_ = 0;
  text::TypedText text_;
};

// An answer's word as the name it makes, or the Error that refuses it: `what` names the answer,
// and `encoded` how its bytes are known to be text.
os::Name answer_name(grammar::Word w, std::string_view what, Encoded encoded);

// The dialogue of a run: its source of answers, the line editor and where the screen's line
// stands.
class Dialogue {
 public:
  Dialogue();

  // Shows the question's prompt and reads one name, taking nothing past the character that
  // ends it.
  os::Name ask(const words::Question& question);

  // After the last answer, or after a refusal or failure: at a terminal, the rest of the line
  // being typed is dropped, so that nothing typed there reaches the next program (the shell);
  // from a pipe or a file nothing more is read, and a regular file gets back what was read
  // ahead. A second call does nothing more.
  void end();

  // Whether the terminal's line is left unfinished by the dialogue (after a prompt, or Ctrl-D
  // after a word): an error shown there then begins on a line of its own.
  [[nodiscard]] bool line_left_open() const { return screen_.open; }

  // At the end of a run in a console window of its own (Windows, a double click), waits for a
  // new Enter, so that the last line can be read before the window closes. Elsewhere, nothing.
  void keep_window_open();

 private:
  grammar::Word edited_word(std::string_view prompt);
  void show_prompt(std::string_view prompt, bool mid_line);
  void drop_rest_of_line();

  Screen screen_;
  Answers answers_{screen_};
  Editor editor_;
  bool edited_;
  std::string line_;     // the line last read with the editor
  std::size_t pos_ = 0;  // how far its words have answered
};

}  // namespace interclasare
