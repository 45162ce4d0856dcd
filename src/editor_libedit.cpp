// Line editing of the answers with libedit, through its readline interface. The library is
// loaded only when a terminal asks for it, so that a run from a pipe or a file binds nothing
// more at start; without it the answers are read plainly.
#include "editor.hpp"

#include <dlfcn.h>
#include <editline/readline.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "grammar.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "platform/traits.hpp"
#include "text.hpp"

namespace interclasare {

// What is used of libedit, looked up when it is loaded.
struct Editor::Library {
  void* handle = nullptr;
  decltype(&::readline) readline = nullptr;
  decltype(&::add_history) add_history = nullptr;
  decltype(&::rl_initialize) initialize = nullptr;
  decltype(&::rl_completion_matches) completion_matches = nullptr;
  decltype(&::rl_filename_completion_function) filename_completion = nullptr;
  decltype(&::rl_attempted_completion_function) attempted_completion = nullptr;
  decltype(&::rl_completion_append_character) append_character = nullptr;
  decltype(&::rl_catch_signals) catch_signals = nullptr;
  decltype(&::rl_basic_word_break_characters) word_breaks = nullptr;
  decltype(&::rl_completer_word_break_characters) completer_word_breaks = nullptr;
  decltype(&::rl_getc_function) getc_function = nullptr;
  decltype(&::rl_attempted_completion_over) completion_over = nullptr;
  decltype(&::rl_forced_update_display) redraw = nullptr;
  decltype(&::rl_resize_terminal) resize = nullptr;
  // Typed bytes are decoded here, where what the library would drop or take for a key rather
  // than put in the line is seen and told, never made into another name without a word.
  std::string ahead;  // bytes read too far, to be taken first
  text::TypedText typed;
  os::Code fault = 0;    // the first fault of the line being read
  bool quoted = false;   // the last character was the key that quotes the next
  bool pasting = false;  // a paste's start mark came, and not yet its end
  // The terminal's settings were noted as the editor's for the line being read.
  bool noted = false;
};

namespace {

// What ends a word for the library's completion: nothing. The library keeps the pointer.
char no_breaks[] = "";  // NOLINT(*-avoid-c-arrays,*-non-const-global-variables)

// The library's callbacks are given no pointer of ours: the one editor there is.
Editor::Library* active = nullptr;

// The next byte typed, or -1 at the end of the input or on an error. While it waits, what the
// signals' handlers noted is done here, outside them: the window's new size taken, and the
// prompt and the line drawn again after the program was continued, as the library's own
// handlers would.
int typed_byte(Editor::Library& lib) {
  if (!lib.ahead.empty()) {
    const auto b = static_cast<unsigned char>(lib.ahead.front());
    lib.ahead.erase(0, 1);
    return b;
  }
  if (!lib.noted) {  // the library has set the terminal up for this line by now
    os::editing(true);
    lib.noted = true;
  }
  for (;;) {
    const os::TerminalEvents events = os::terminal_events();
    if (events.resized) lib.resize();
    if (events.continued) (void)lib.redraw();
    if (os::wait_for_key()) break;
  }
  char b = 0;
  const os::Result<std::size_t> n = os::read(os::standard_input, &b, 1);
  return n.ok() && n.value == 1 ? static_cast<unsigned char>(b) : -1;
}

// The next byte typed, paste marks dropped: the bytes after an ESC are read only while they
// may still make one, as the library itself reads them after an ESC, and given back if not.
int key_byte(Editor::Library& lib) {
  for (;;) {
    const int b = typed_byte(lib);
    if (b != 0x1b) return b;
    std::string seen(1, '\x1b');
    for (int n = 0; text::may_be_paste_mark(seen) && (n = typed_byte(lib)) >= 0;) {
      seen += static_cast<char>(n);
    }
    if (text::is_paste_mark(seen)) {
      lib.pasting = seen == text::paste_start;
      continue;
    }
    lib.ahead.insert(0, seen.substr(1));
    return b;
  }
}

// The next character typed, decoded by the locale, for the library: -1 at the end. A byte that
// is not text there comes as U+FFFD; it, and what else the library would not put in the line as
// typed, marks the line, which is then refused.
int typed_char(FILE* /*in*/) noexcept {
  Editor::Library& lib = *active;
  const auto note = [&lib](os::Code fault) {
    if (lib.fault == 0) lib.fault = fault;
  };
  std::mbstate_t state{};
  for (bool first = true;; first = false) {
    const int b = key_byte(lib);
    // Not reached here: a terminal's bytes end only when it hangs up, and its SIGHUP ends the
    // program first (unless it is ignored, which no row does).
    if (b < 0) {
      note(lib.typed.end());  // a character cut short by the end
      return -1;
    }
    const char c = static_cast<char>(b);
    note(lib.typed.take(c));
    wchar_t wc = 0;
    const std::size_t r = std::mbrtowc(&wc, &c, 1, &state);
    if (r == static_cast<std::size_t>(-2)) continue;
    if (r == static_cast<std::size_t>(-1)) {
      if (!first) lib.ahead.insert(0, 1, c);
      lib.quoted = false;
      return 0xfffd;
    }
    // After the quoting key the library inserts any character as it is, but a NUL it drops.
    if (lib.quoted && wc == L'\0') note(os::nul_typed);
    constexpr wchar_t ctrl_v = 0x16;  // the library's own quoting key, whatever the terminal's
    lib.quoted = !lib.quoted && (wc == ctrl_v || static_cast<int>(wc) == os::quoting_key());
    return static_cast<int>(wc);
  }
}

// Whether `name` is text in the locale's encoding, which the library can put in the line.
bool is_text(const char* name) {
  std::mbstate_t state{};
  const char* p = name;
  return std::mbsrtowcs(nullptr, &p, 0, &state) != static_cast<std::size_t>(-1);
}

// The part common to the matches left, found again a whole character at a time: the library's
// may end inside a letter, or be that of matches since dropped.
void find_common_part(char** matches) {
  std::wstring common;
  for (char** match = matches + 1; *match != nullptr; ++match) {
    std::mbstate_t state{};
    const char* p = *match;
    std::wstring wide(std::strlen(*match), L'\0');
    wide.resize(std::mbsrtowcs(wide.data(), &p, wide.size(), &state));
    if (match == matches + 1) {
      common = wide;
    } else {
      common.resize(static_cast<std::size_t>(
          std::mismatch(common.begin(), common.end(), wide.begin(), wide.end()).first -
          common.begin()));
    }
  }
  std::string narrow(common.size() * MB_CUR_MAX, '\0');
  std::mbstate_t state{};
  const wchar_t* w = common.c_str();
  narrow.resize(std::wcsrtombs(narrow.data(), &w, narrow.size(), &state));
  char* copy = strdup(narrow.c_str());
  if (copy == nullptr) throw std::bad_alloc();
  std::free(matches[0]);  // NOLINT(*-no-malloc)
  matches[0] = copy;
}

template <typename T>
bool find(void* library, const char* name, T& to) {
  to = reinterpret_cast<T>(dlsym(library, name));  // NOLINT(*-reinterpret-cast): dlsym's way
  return to != nullptr;
}

// Frees a list of matches as the library made it, entries and all.
void free_matches(char** matches) {
  for (char** match = matches; match != nullptr && *match != nullptr; ++match) {
    std::free(*match);  // NOLINT(*-no-malloc): the library's own allocation
  }
  std::free(static_cast<void*>(matches));  // NOLINT(*-no-malloc)
}

// A copy the library may free.
char* library_copy(const std::string& text) {
  char* copy = strdup(text.c_str());
  if (copy == nullptr) throw std::bad_alloc();
  return copy;
}

// File and folder names from the current folder for the word being typed. The library hands
// over the whole line up to the cursor (no character breaks a word for it): the word is found
// by the grammar that reads the line, so that a blank inside quotes stays in it. The line's
// text up to the cursor is given back with the word rewritten, so that it reads back as exactly
// the name; a name that cannot be written so is not offered. A folder that is the one match is
// completed with its "/", ready for the names inside it, as a shell does. Called from C:
// nothing is thrown through it, and a failure offers no match, leaking none.
char** complete(const char* text, int start, int /*end*/) noexcept {
  const Editor::Library& lib = *active;
  *lib.completion_over = 1;  // no match is no match: the library's own completion would differ
  // The library keeps back a lone quote that begins the line: what is open is then unknown.
  if (start != 0) return nullptr;
  char** matches = nullptr;
  try {
    const std::string_view line = text;
    const std::size_t word = grammar::word_start(line);
    const std::string_view typed = line.substr(word);
    std::string lookup = grammar::unescaped(typed);
    // `~` as the reader expands it, home and all; the matches then name it as typed.
    std::string home;
    std::size_t tilde = 0;
    if (grammar::Line in(typed); !typed.empty()) {
      tilde = grammar::read(grammar::Kind::shell, in, typed.size()).tilde;
      if (tilde != 0) {
        const std::optional<std::string> found = os::home_of(lookup.substr(1, tilde - 1));
        // The reader leaves such a `~` as it is; the library would look in some home.
        if (!found) return nullptr;
        home = *found;
        lookup.replace(0, tilde, home);
      }
    }
    // A `~` that is a character is looked up as one: the library would take it for a home.
    const bool literal_tilde = tilde == 0 && lookup.starts_with('~');
    if (literal_tilde) lookup.insert(0, "./");
    matches = lib.completion_matches(lookup.c_str(), lib.filename_completion);
    if (matches == nullptr) return nullptr;
    for (char** match = matches; literal_tilde && *match != nullptr; ++match) {
      std::memmove(*match, *match + 2, std::strlen(*match + 2) + 1);
    }
    if (tilde != 0) {
      for (char** match = matches; *match != nullptr; ++match) {
        const std::string_view found = *match;
        if (found == home || found.starts_with(home + '/')) {
          char* named = library_copy(std::string(typed.substr(0, tilde)) + (*match + home.size()));
          std::free(*match);  // NOLINT(*-no-malloc)
          *match = named;
        }
      }
    }
    // Only names the line can hold, read back whole, are offered; their common part is then
    // found again among the rest.
    char** to = matches + 1;
    for (char** match = matches + 1; *match != nullptr; ++match) {
      if (is_text(*match) && grammar::completed(typed, *match, true)) {
        *to++ = *match;
      } else {
        std::free(*match);  // NOLINT(*-no-malloc)
      }
    }
    *to = nullptr;
    if (to == matches + 1) {
      free_matches(matches);
      return nullptr;
    }
    find_common_part(matches);
    // libedit puts the part common to all matches first, then the matches, which it lists.
    const bool one = matches[2] == nullptr;
    std::error_code ec;
    std::string named = matches[1];
    if (tilde != 0) named.replace(0, tilde, home);
    const bool folder = one && std::filesystem::is_directory(named, ec);
    *lib.append_character = folder ? int{'/'} : int{' '};
    const std::optional<std::string> written = grammar::completed(typed, matches[0], one);
    if (!written) {
      free_matches(matches);
      return nullptr;
    }
    char* replaced = library_copy(std::string(line.substr(0, word)) + *written);
    std::free(matches[0]);  // NOLINT(*-no-malloc)
    matches[0] = replaced;
    if (one) {                // one match: the library takes it as one only when nothing follows
      std::free(matches[1]);  // NOLINT(*-no-malloc)
      matches[1] = nullptr;
    }
    return matches;
  } catch (...) {
    free_matches(matches);
    return nullptr;
  }
}

// The user's key bindings, ~/.editrc (or $EDITRC), are read as a file: one that is a FIFO or a
// device would make the library wait for it, so then none is read.
void settings_file_that_cannot_hang() {
  const char* set = std::getenv("EDITRC");
  const char* home = std::getenv("HOME");
  std::string path;
  if (set != nullptr) {
    path = set;
  } else if (home != nullptr) {
    path = std::string(home) + "/.editrc";
  } else {
    return;
  }
  std::error_code ec;
  const auto type = std::filesystem::status(path, ec).type();
  if (type != std::filesystem::file_type::not_found &&
      type != std::filesystem::file_type::regular) {
    (void)setenv("EDITRC", "/dev/null", 1);  // NOLINT(concurrency-mt-unsafe): one thread
  }
}

}  // namespace

Editor::Editor() = default;

// The library stays loaded: what it set up (the terminal, its handlers) may still refer to it.
Editor::~Editor() = default;

bool Editor::start() try {
  auto lib = std::make_unique<Library>();
  lib->handle = dlopen("libedit.so.2", RTLD_NOW | RTLD_LOCAL);
  if (lib->handle == nullptr) return false;
  void* const library = lib->handle;
  if (!find(library, "readline", lib->readline) ||
      !find(library, "add_history", lib->add_history) ||
      !find(library, "rl_initialize", lib->initialize) ||
      !find(library, "rl_completion_matches", lib->completion_matches) ||
      !find(library, "rl_filename_completion_function", lib->filename_completion) ||
      !find(library, "rl_attempted_completion_function", lib->attempted_completion) ||
      !find(library, "rl_completion_append_character", lib->append_character) ||
      !find(library, "rl_catch_signals", lib->catch_signals) ||
      !find(library, "rl_basic_word_break_characters", lib->word_breaks) ||
      !find(library, "rl_completer_word_break_characters", lib->completer_word_breaks) ||
      !find(library, "rl_getc_function", lib->getc_function) ||
      !find(library, "rl_attempted_completion_over", lib->completion_over) ||
      !find(library, "rl_forced_update_display", lib->redraw) ||
      !find(library, "rl_resize_terminal", lib->resize)) {
    (void)dlclose(library);
    return false;
  }
  // Letters beyond ASCII edit as one character each only in a multibyte locale.
  text::use_typed_locale();
  // The library's own handlers send a signal on to the whole process group, the shell that
  // started us included: the program catches its signals itself.
  *lib->catch_signals = 0;
  if (!os::guard_terminal()) {
    (void)dlclose(library);
    return false;
  }
  settings_file_that_cannot_hang();
  // An unknown terminal type gets the library's warning on standard error; the editor then
  // works as on a dumb terminal, which is all the user needs to know.
  // Set before the library starts, which hands it over to the editor then.
  *lib->getc_function = typed_char;
  active = lib.get();
  const int hidden = os::hide_errors();
  const int started = lib->initialize();
  os::show_errors(hidden);
  if (started != 0) {
    active = nullptr;
    return false;
  }
  *lib->attempted_completion = complete;
  // No character ends the word for the library: it hands over the line up to the cursor, and
  // the grammar finds the word in it.
  *lib->word_breaks = no_breaks;
  *lib->completer_word_breaks = no_breaks;
  library_ = std::move(lib);
  active = library_.get();
  return true;
} catch (const std::bad_alloc&) {
  return false;
}

bool Editor::read_line(const std::string& prompt, std::string& line) {
  library_->typed = {};
  library_->fault = 0;
  library_->quoted = false;
  library_->noted = false;
  const std::unique_ptr<char, decltype(&std::free)> got(library_->readline(prompt.c_str()),
                                                        &std::free);
  os::editing(false);
  if (got == nullptr) return false;
  line = got.get();
  if (!line.empty()) (void)library_->add_history(got.get());
  return true;
}

os::Code Editor::fault() const { return library_ != nullptr ? library_->fault : 0; }

bool Editor::pasting() const { return library_ != nullptr && library_->pasting; }

}  // namespace interclasare
