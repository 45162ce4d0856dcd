// A reference model of the dialogue's names, written from the manual's rules apart from the
// program's decoding and grammars: which three names a stream of answers gives, by the grammar
// of its source, or the refusal that stops them.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model.hpp"

namespace names_model {

enum class Grammar {
  words,    // a pipe or a file on POSIX: whitespace separates, nothing else is special
  windows,  // a pipe or a file on Windows: double quotes group blanks, a line end ends a name
  shell,    // a terminal: a shell's words
};

// The system's limits and rules that the model takes as given.
struct System {
  std::size_t answer_max;   // the most bytes a name may have
  std::size_t units_max;    // the most UTF-16 units, where names are UTF-16 (Windows)
  bool utf16_without_mark;  // the first unit begins UTF-16 without a mark (cmd /u)
  // A shell's `~user`, none where there is none (an empty one is a home: `~/a` is then `/a`).
  std::optional<std::string> (*home)(std::string_view user);
};

struct Outcome {
  std::vector<std::string> names;  // as UTF-8
  std::string error;               // the refusal that stopped them, if any

  bool operator==(const Outcome&) const = default;
};

inline const std::array<std::string, 3> answers = {"numele fisierului 1", "numele fisierului 2",
                                                   "numele fisierului interclasat"};

// Whitespace between names: blank, tab, LF, VT, FF, CR.
inline bool blank(char c) { return model::is_space(c); }

// Whether `text` holds a byte of UTF-16 that was no character, which decoding marks F8..FF.
inline bool marked(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0xf8; });
}

// Whether `bytes`, which have no mark, are UTF-16 little-endian as cmd /u writes it: the first
// unit is a character from U+0001 to U+08FF.
inline bool cmd_u(std::string_view bytes) {
  if (bytes.size() < 2) return false;
  const unsigned unit =
      static_cast<unsigned char>(bytes[0]) + 256U * static_cast<unsigned char>(bytes[1]);
  return unit >= 1 && unit <= 0x8ff;
}

// The UTF-16 units of UTF-8 `text`: one a character, two past U+FFFF.
inline std::size_t units(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    n += (b & 0xc0U) == 0x80 ? 0 : b >= 0xf0 ? 2 : 1;
  }
  return n;
}

// The text the names are read from, and whether it came from UTF-16.
inline std::string decoded(std::string_view bytes, const System& system, bool& utf16) {
  utf16 = true;
  if (bytes.starts_with("\xFF\xFE")) return model::from_utf16(bytes.substr(2), true);
  if (bytes.starts_with("\xFE\xFF")) return model::from_utf16(bytes.substr(2), false);
  if (system.utf16_without_mark && cmd_u(bytes)) return model::from_utf16(bytes, true);
  utf16 = false;
  if (bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
  return std::string(bytes);
}

// One word of `text` from `i` by `grammar`: its characters, whether it is one (a quote makes
// even an empty one), and where a shell's `~user` ends in it (0: none).
struct Word {
  std::string text;
  bool found = false;
  std::size_t tilde = 0;
};

inline Word next_word(const std::string& text, std::size_t& i, Grammar grammar,
                      const System& system) {
  Word w;
  const std::size_t stop = system.answer_max;  // one byte past it ends the word
  if (grammar != Grammar::shell) {
    bool quoted = false;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (grammar == Grammar::windows && (c == '\r' || c == '\n')) break;
      if (grammar == Grammar::windows && c == '"') {
        quoted = !quoted;
        w.found = true;
        continue;
      }
      if (!quoted && blank(c)) break;
      w.text += c;
      w.found = true;
      if (c == '\0' || w.text.size() > stop) break;
    }
    ++i;  // the character that ended it
    return w;
  }
  // A shell's word: \ takes the next character, '...' keeps all, "..." keeps all but \" and \\,
  // a line end ends it even inside quotes; `~` unquoted first, up to `/`, is a home.
  w.found = true;
  char open = 0;
  bool tilde = text[i] == '~';
  for (; i < text.size() && w.text.size() <= stop; ++i) {
    const char c = text[i];
    if (c == '\n' || (open == 0 && blank(c))) break;
    if (tilde && (c == '/' || c == '\'' || c == '"' || c == '\\')) {
      if (c == '/') w.tilde = w.text.size();
      tilde = false;
    }
    if (open != 0 && c == open) {
      open = 0;
    } else if (open == 0 && (c == '\'' || c == '"')) {
      open = c;
    } else if (c == '\\' && open != '\'') {
      if (i + 1 == text.size()) {
        w.text += c;
        break;
      }
      const char n = text[++i];
      if (n == '\n') {
        w.text += c;
        break;
      }
      if (open == '"' && n != '"' && n != '\\') w.text += c;
      w.text += n;
    } else {
      w.text += c;
    }
  }
  if (tilde) w.tilde = w.text.size();
  ++i;
  return w;
}

// The names that `bytes` give, read by `grammar`.
inline Outcome names(std::string_view bytes, Grammar grammar, const System& system) {
  Outcome out;
  bool utf16 = false;
  const std::string text = decoded(bytes, system, utf16);
  std::size_t i = 0;
  for (const std::string& what : answers) {
    std::size_t blanks = 0;
    for (; i < text.size() && blank(text[i]); ++i) {
      if (++blanks > std::size_t{64} * 1024) {
        out.error = "intrarea standard: prea multe spatii inainte de " + what;
        return out;
      }
    }
    Word w;
    if (i < text.size()) w = next_word(text, i, grammar, system);
    if (!w.found) {
      out.error = "intrarea standard: s-a terminat inainte de " + what;
      return out;
    }
    std::string name = w.text;
    if (w.tilde != 0) {
      if (const auto home = system.home(std::string_view(name).substr(1, w.tilde - 1))) {
        name.replace(0, w.tilde, *home);
      }
    }
    if (utf16 && marked(name)) {
      out.error = what + ": contine octeti care nu sunt text UTF-16";
    } else if (name.find('\0') != std::string::npos) {
      out.error = what + ": contine un octet nul";
    } else if (name.size() > system.answer_max || units(name) > system.units_max) {
      out.error = what + ": nume de fisier prea lung";
    } else if (name.empty()) {
      out.error = what + ": este gol";
    }
    if (!out.error.empty()) return out;
    out.names.push_back(name);
  }
  return out;
}

}  // namespace names_model
