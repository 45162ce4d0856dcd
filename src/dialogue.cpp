// The console dialogue: names from standard input by the grammar of their source; nothing is
// read ahead but from a regular file, which gets back what was not used.
#include "dialogue.hpp"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include "platform/console.hpp"
#include "platform/files.hpp"

namespace interclasare {

namespace {

bool is_regular(int fd) {
  const os::Result<os::FileId> id = os::identify(fd);
  return id.ok() && id.value.kind == os::FileId::Kind::regular;
}

// Why standard input gave no name: the system's error, or the rule a typed line broke.
Error input_error(os::Code code) {
  if (code == os::not_text) return not_typed_text(os::locale_encoding());
  return system_error(standard_input_name, code);
}

}  // namespace

Answers::Answers(Screen& screen, int fd)
    : screen_(screen),
      fd_(fd),
      console_(fd == os::standard_input && os::typed_at_console()),
      terminal_(os::is_terminal(fd)),
      regular_(is_regular(fd)),
      typed_(os::console_unit),
      source_(text::bytes_of(fd), raw_size, text::Rules::names(os::names_utf16_without_mark)) {
  // A terminal's letters are in the locale's encoding.
  // Not reached here: a console is Windows' (Wine's rows reach it).
  if (terminal_ && !console_) text::use_typed_locale();
}

// Given bytes have no descriptor: no console, terminal or regular file is read.
Answers::Answers(Screen& screen, text::Bytes bytes)
    : screen_(screen),
      fd_(-1),
      console_(false),
      terminal_(false),
      regular_(false),
      typed_(os::console_unit),
      source_(std::move(bytes), raw_size, text::Rules::names(os::names_utf16_without_mark)) {}

grammar::Kind Answers::grammar() const {
  using grammar::Source;
  // Not reached here: a console is Windows' (Wine's rows reach it).
  const Source source = console_ ? Source::console : terminal_ ? Source::terminal : Source::stream;
  return grammar::kind_for(source, os::quotes_group_blanks);
}

Answers::~Answers() { give_back(); }

os::Result<bool> Answers::next(char& c) {
  if (ended_) return {false, 0};  // a terminal would wait again after its end
  while (pos_ == size_) {
    std::size_t mark = 0;
    // A regular file of UTF-8 can be read ahead and given back; anything else, and the first
    // bytes, which may begin a mark, a byte at a time.
    const std::size_t ask = regular_ && source_.utf8() ? buf_.size() : 1;
    // Not reached here: a console is Windows' (Wine's rows reach it).
    const os::Result<std::size_t> n =
        console_ ? typed_.next(buf_.data()) : source_.read(buf_.data(), ask, mark);
    if (!n.ok()) return {false, n.error};
    if (n.value == 0) {
      ended_ = true;
      return {false, text_.end()};  // a letter cut short; nothing where no text was checked
    }
    pos_ = mark;  // a byte order mark alone leaves nothing, and the next read goes on
    if (mark != 0) utf8_mark_ = true;
    size_ = n.value;
  }
  c = buf_.at(pos_++);
  // A terminal's paste marks are read whole, and dropped; other bytes after an ESC come next.
  if (terminal_ && !console_ && c == '\x1b' && pos_ == size_) {
    std::string seen(1, c);
    for (std::size_t mark = 0; text::may_be_paste_mark(seen);) {
      const os::Result<std::size_t> n = source_.read(buf_.data(), 1, mark);
      if (!n.ok() || n.value == 0) break;
      seen += buf_.front();
    }
    if (text::is_paste_mark(seen)) {
      pasting_ = seen == text::paste_start;
      pos_ = size_ = 0;
      return next(c);
    }
    std::copy(seen.begin() + 1, seen.end(), buf_.begin());
    pos_ = 0;
    size_ = seen.size() - 1;
  }
  last_ = c;
  // Not reached here: a console is Windows' (Wine's rows reach it).
  if (terminal_ && !console_) {
    screen_.echoed(c);
    // The terminal keeps only so much of a line: one that long may have lost its end, and a
    // letter whose bytes a name's grammar would misread is no name either.
    line_bytes_ = c == '\n' ? 0 : line_bytes_ + 1;
    if (line_bytes_ >= os::terminal_line_max) return {false, os::line_full};
    if (const os::Code fault = text_.take(c); fault != 0) return {false, fault};
  } else if (terminal_) {
    screen_.echoed(c);
  }
  return {true, 0};
}

void Answers::give_back() {
  // Not told if it fails: on a regular file whose offset was just read, a seek back by what was
  // read from it fails only for a negative offset, which it cannot reach; and the names are in.
  if (regular_ && pos_ < size_ && os::offset(fd_).ok()) (void)os::seek_back(fd_, size_ - pos_);
  pos_ = size_;
}

// A console keeps its own count of where its line stands: a Ctrl-Z line ends the input but
// not its line.
void Answers::drop_line() {
  if (!terminal_) return;
  // Not reached here: a console is Windows' (Wine's rows reach it).
  if (console_) {
    typed_.drop_line();
    return;
  }
  if (mid_line()) {
    os::drop_typed_line();
    last_ = '\n';  // the line is over: a second call drops no line typed ahead
  }
  if (pasting_ && !ended_) {
    os::drop_typed_until(text::paste_end);
    pasting_ = false;
  }
}

Dialogue::Dialogue()
    : edited_(os::is_terminal(os::standard_input) && os::is_terminal(os::standard_output) &&
              editor_.start()) {}

void Dialogue::show_prompt(std::string_view prompt, bool mid_line) {
  if (const os::Code e = os::show(os::standard_output, prompt); e != 0) {
    throw system_error(standard_output_name, e);
  }
  if (!os::is_terminal(os::standard_output)) return;
  screen_.open = true;
  if (mid_line) screen_.prompt_after_echo = true;
}

// The next word of the edited lines: a word left on the line answers at once, after its
// prompt; else a new line is edited after the prompt.
grammar::Word Dialogue::edited_word(std::string_view prompt) {
  bool prompted = false;
  for (;;) {
    while (pos_ < line_.size() && text::is_space(line_[pos_])) ++pos_;
    if (pos_ < line_.size()) break;
    const bool read = editor_.read_line(std::string(prompt), line_);
    pos_ = 0;
    prompted = true;
    screen_.open = !read;  // Enter ended the line; Ctrl-D left it where it was
    // What the editor did not put in the line as typed would make some other name: the line
    // is refused.
    if (const os::Code fault = editor_.fault(); fault != 0) {
      line_.clear();
      throw input_error(fault);
    }
    // A line typed ahead, before the editor had the terminal, was kept by the terminal: one of
    // just the length it keeps may have lost its end.
    if (line_.size() == os::terminal_line_max) {
      line_.clear();
      throw system_error(standard_input_name, os::line_full);
    }
    if (!read) return {};
  }
  if (!prompted) show_prompt(prompt, true);
  grammar::Line rest(std::string_view(line_).substr(pos_));
  grammar::Word w = grammar::read(
      grammar::kind_for(grammar::Source::terminal, os::quotes_group_blanks), rest, os::answer_max);
  pos_ += rest.used();
  return w;
}

os::Name Dialogue::ask(const words::Question& question) {
  grammar::Word w;
  if (edited_) {
    w = edited_word(question.prompt);
  } else {
    show_prompt(question.prompt, answers_.mid_line());
    w = grammar::read(answers_.grammar(), answers_, os::answer_max);
    // A console line ends with CR LF: the LF goes with the CR.
    // Not reached here: a console is Windows' (Wine's rows reach it).
    if (answers_.console() && w.after == '\r' && w.end == grammar::Word::End::word) {
      char lf = 0;
      if (const os::Result<bool> r = answers_.next(lf); !r.ok()) {
        w.end = grammar::Word::End::failed;
        w.error = r.error;
      }
    }
  }
  return answer_name(std::move(w), question.answer,
                     edited_ ? Encoded::unmarked : answers_.encoded());
}

os::Name answer_name(grammar::Word w, std::string_view what, Encoded encoded) {
  switch (w.end) {
    case grammar::Word::End::blanks:
      throw too_many_blanks(what);
    case grammar::Word::End::failed:
      throw input_error(w.error);
    case grammar::Word::End::input:
      throw ended_before(what);
    case grammar::Word::End::word:
      break;
  }
  // `~` and `~user` as a shell reads them, from the home the completion looked in; an unknown
  // user's stays as typed.
  if (w.tilde != 0) {
    if (const std::optional<std::string> home = os::home_of(w.text.substr(1, w.tilde - 1))) {
      w.text.replace(0, w.tilde, *home);
    }
  }
  const std::string& answer = w.text;
  // Half a character is no name: refused rather than made into some other name.
  if (encoded == Encoded::utf16 && text::holds_raw(answer)) throw not_utf16(what);
  // The system would stop at the NUL and open some other file than the one typed.
  if (answer.find('\0') != std::string::npos) throw holds_nul(what);
  if (answer.size() > os::answer_max) throw system_error(std::string(what), ENAMETOOLONG);
  os::Name name;
  // Not reached here: only Windows reads bytes in a code page (Wine's rows reach it).
  if (const os::AnswerFault fault = os::name_of_answer(answer, encoded != Encoded::unmarked, name);
      fault.page != 0) {
    throw fault.twice ? text_twice(what, fault.page) : not_in_code_page(what, fault.page);
  }
  // Not reached here: a POSIX name is the answer's bytes, whose length was checked (on Windows a
  // unit takes up to three bytes).
  if (name.size() > os::name_max) throw system_error(std::string(what), ENAMETOOLONG);
  if (name.empty()) throw is_empty(what);  // `""` or `''`
  return name;
}

void Dialogue::end() {
  // The editor has taken the whole line already: its words left over are dropped with it, and
  // the rest of a paste it began.
  if (edited_) {
    if (editor_.pasting()) os::drop_typed_until(text::paste_end);
    return;
  }
  answers_.give_back();
  answers_.drop_line();
}

// Not reached here: a window that closes with the program is Windows' (Wine's console rows).
void Dialogue::keep_window_open() {
  if (!os::window_is_ours()) return;
  // What was typed before, the rest of a line or lines typed ahead, cannot be the answer.
  answers_.drop_line();
  os::wait_for_enter(words::press_enter);
}

}  // namespace interclasare
