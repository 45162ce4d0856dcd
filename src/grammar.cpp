// The three grammars of a name, as pure functions of the characters they are given.
#include "grammar.hpp"

#include "text.hpp"

namespace interclasare::grammar {

namespace {

using text::is_space;

// Skips whitespace: true with the first other character in `c`, false at the end, the error or
// too many blanks, which `w` then tells.
bool skip_blanks(Chars& in, char& c, Word& w) {
  std::size_t blanks = 0;
  for (;;) {
    const os::Result<bool> r = in.next(c);
    if (!r.ok()) {
      w.end = Word::End::failed;
      w.error = r.error;
      return false;
    }
    if (!r.value) {
      w.end = Word::End::input;
      return false;
    }
    if (!is_space(c)) return true;
    if (++blanks > blank_max) {
      w.end = Word::End::blanks;
      return false;
    }
  }
}

// Plain words, and Windows' quotes: a `"` opens or closes a stretch in which blanks belong to
// the name, and a line end still ends it; `""` is then an empty word.
Word plain(Chars& in, std::size_t max, bool quotes) {
  Word w;
  char c = 0;
  if (!skip_blanks(in, c, w)) return w;
  bool quoted = false;  // inside a stretch between double quotes
  bool any = false;     // a quote was met: even `""` is a word, if an empty one
  for (os::Result<bool> r{true, 0};; r = in.next(c)) {
    if (!r.ok()) return {.end = Word::End::failed, .text = {}, .after = '\0', .error = r.error};
    if (!r.value) break;
    if (quotes) {
      if (c == '\r' || c == '\n') {
        w.after = c;
        break;
      }
      if (c == '"') {
        quoted = !quoted;
        any = true;
        continue;
      }
    }
    if (!quoted && is_space(c)) {
      w.after = c;
      break;
    }
    w.text += c;
    if (c == '\0' || w.text.size() > max) break;
  }
  w.end = w.text.empty() && !any ? Word::End::input : Word::End::word;
  return w;
}

// The rest of a shell's word from its first character `c`: a backslash takes the next
// character as it is, and '...' or "..." keep what is between them (in "...", \" and \\ are a
// quote and a backslash); a quote left open runs to the end of the line. `''` is a word, if an
// empty one.
void shell_rest(Chars& in, char c, std::size_t max, Word& w) {
  w.end = Word::End::word;
  char& open = w.open;  // the quote a stretch is inside, if any
  // A `~` that begins the word unquoted, while nothing quoted or escaped has followed it.
  bool tilde = c == '~';
  const auto more = [&](char& to) {
    const os::Result<bool> r = in.next(to);
    if (!r.ok()) {
      w.end = Word::End::failed;
      w.error = r.error;
    }
    return r.ok() && r.value;
  };
  for (bool have = true; have; have = w.text.size() <= max && more(c)) {
    if ((open == '\0' && is_space(c)) || c == '\n') {
      if (tilde) w.tilde = w.text.size();
      w.after = c;
      return;
    }
    if (tilde && open == '\0' && c == '/') {
      w.tilde = w.text.size();
      tilde = false;
    }
    if (tilde && (c == '\'' || c == '"' || c == '\\')) tilde = false;
    if (open != '\0' && c == open) {  // a NUL is a character, never the end of a quote
      open = '\0';
    } else if (open == '\0' && (c == '\'' || c == '"')) {
      open = c;
    } else if (c == '\\' && open != '\'') {
      char n = 0;
      if (!more(n)) {
        w.text += c;
        return;
      }
      if (n == '\n') {
        w.text += c;
        w.after = n;
        return;
      }
      if (open == '"' && n != '"' && n != '\\') w.text += c;  // kept, as the shell keeps it
      w.text += n;
    } else {
      w.text += c;
    }
  }
  if (tilde && w.end == Word::End::word) w.tilde = w.text.size();
}

Word shell(Chars& in, std::size_t max) {
  Word w;
  char c = 0;
  if (skip_blanks(in, c, w)) shell_rest(in, c, max, w);
  return w;
}

}  // namespace

os::Result<bool> Line::next(char& c) {
  if (pos_ == text_.size()) return {false, 0};
  c = text_[pos_++];
  return {true, 0};
}

Word read(Kind kind, Chars& in, std::size_t max) {
  switch (kind) {
    case Kind::shell:
      return shell(in, max);
    case Kind::windows:
      return plain(in, max, true);
    case Kind::words:
      break;
  }
  return plain(in, max, false);
}

std::string escaped(std::string_view name) {
  std::string out;
  for (const char c : name) {
    if (is_space(c) || c == '\'' || c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::size_t word_start(std::string_view line) {
  Line in(line);
  for (;;) {
    char c = 0;
    do {
      if (!in.next(c).value) return line.size();
    } while (is_space(c));
    const std::size_t start = in.used() - 1;
    Word w;
    shell_rest(in, c, line.size(), w);
    if (w.after == '\0') return start;  // the line ended inside it
  }
}

std::optional<std::string> completed(std::string_view typed, std::string_view name, bool whole) {
  Line typed_in(typed);
  Word w;
  char first = 0;
  if (typed_in.next(first).value) shell_rest(typed_in, first, typed.size(), w);
  const char open = w.open;
  // A `~user` typed unquoted stays so, with its `/`, for the reader to expand as the lookup did;
  // any other `~` that begins the name is a character, and is written so.
  std::size_t kept = 0;
  if (w.tilde != 0 && name.substr(0, w.tilde) == typed.substr(0, w.tilde)) {
    if (name.size() == w.tilde) kept = w.tilde;
    if (name.size() > w.tilde && name[w.tilde] == '/') kept = w.tilde + 1;
  }
  std::string out(name.substr(0, kept));
  const std::string_view rest = name.substr(kept);
  if (open == '\0') {
    if (kept == 0 && rest.starts_with('~')) out += '\\';
    out += escaped(rest);
  } else {
    out += open;
    for (const char c : rest) {
      if (open == '\'' && c == '\'') {
        out += "'\\''";  // closed, an escaped quote, opened again
      } else {
        if (open == '"' && (c == '"' || c == '\\')) out += '\\';
        out += c;
      }
    }
    if (whole) out += open;
  }
  // What the grammar reads back, as the dialogue will: one word, all of it, exactly the name,
  // with a home to expand only where one was typed.
  Line back(out);
  const Word read_back = shell(back, out.size());
  if (read_back.end != Word::End::word || back.used() != out.size() || read_back.text != name ||
      read_back.tilde != (kept == 0 ? 0 : w.tilde)) {
    return std::nullopt;
  }
  return out;
}

std::string unescaped(std::string_view typed) {
  std::string name;
  Line in(typed);
  for (char c = 0; in.next(c).value;) {
    Word w;
    shell_rest(in, c, typed.size(), w);
    name += w.text;
    if (w.after != '\0') name += w.after;  // a blank the line editor took in the word
  }
  return name;
}

}  // namespace interclasare::grammar
