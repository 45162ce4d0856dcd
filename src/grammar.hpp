// How an answer's characters make a name: plain words, a shell's words, Windows quotes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/result.hpp"

namespace interclasare::grammar {

enum class Kind {
  words,    // blanks, tabs and line ends separate names; nothing else is special
  shell,    // as a shell reads a word: backslashes and quotes keep blanks in a name
  windows,  // as Windows' command line: double quotes group blanks, a line end ends a name
};

// Where names come from, which decides their grammar.
enum class Source {
  stream,    // a pipe or a file
  terminal,  // a POSIX terminal, with the line editor or without it
  console,   // a Windows console
};

// A terminal's lines are read as a shell reads words, whether the line editor runs or not (its
// output redirected, TERM=dumb, a build without it): what is typed there is typed as at a
// shell. Elsewhere names are the system's plain words: Windows groups blanks in double quotes.
constexpr Kind kind_for(Source source, bool quotes_group_blanks) {
  if (source == Source::terminal) return Kind::shell;
  return quotes_group_blanks ? Kind::windows : Kind::words;
}

// Where the characters come from.
class Chars {
 public:
  Chars() = default;
  Chars(const Chars&) = delete;
  Chars& operator=(const Chars&) = delete;
  virtual ~Chars() = default;
  // The next character in `c`: true, or false at the end.
  virtual os::Result<bool> next(char& c) = 0;
};

// Characters from a string: an edited line, or a test's input.
class Line : public Chars {
 public:
  explicit Line(std::string_view text) : text_(text) {}
  os::Result<bool> next(char& c) override;
  [[nodiscard]] std::size_t used() const { return pos_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

struct Word {
  enum class End {
    word,    // a word was read, maybe an empty one (`""`, `''`)
    input,   // the characters ended before a word began
    blanks,  // more than blank_max whitespace characters came first
    failed,  // reading failed: `error`
  } end = End::input;
  std::string text;
  char after = '\0';  // the character that ended the word, if one did
  os::Code error = 0;
  // By the shell grammar, the length of a `~` or `~user` that begins the text unquoted, up to a
  // `/` or the end: the caller puts that home folder there. 0 for none.
  std::size_t tilde = 0;
  // By the shell grammar, the quote still open where the characters ended, if any.
  char open = '\0';
};

// More whitespace than this before a name is not a names file but an endless stream.
constexpr std::size_t blank_max = std::size_t{64} * 1024;

// The next word of `in` by the grammar `kind`, taking the character that ends it and nothing
// after. It stops early after a NUL or past `max` bytes, which the caller refuses.
Word read(Kind kind, Chars& in, std::size_t max);

// A name as the shell grammar reads it back: a backslash before each blank, quote and backslash.
std::string escaped(std::string_view name);

// Where the word being typed at the end of an edited `line` begins, as the shell grammar reads
// the line: after the last blank outside quotes, so that a quoted blank stays in the word. The
// line's size when it ends in such a blank.
std::size_t word_start(std::string_view line);

// The word that completion puts in place of `typed` (a word from word_start) for the file name
// `name`: inside a quote that `typed` left open, the name in that quote, closed when `whole`
// (the one match, not the part common to several); else escaped. A leading `~` typed stays as
// it was typed, for the reader to expand as it did. Nothing when the shell grammar would not
// read the word back as exactly `name` (a line end in it): such a name is never offered.
std::optional<std::string> completed(std::string_view typed, std::string_view name, bool whole);

// What was typed of a name, as the shell grammar reads it, blanks kept: completion looks it up.
std::string unescaped(std::string_view typed);

}  // namespace interclasare::grammar
