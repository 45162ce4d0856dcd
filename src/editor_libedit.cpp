// Line editing of the answers with libedit, through its readline interface. The library is
// loaded only when a terminal asks for it, so that a run from a pipe or a file binds nothing
// more at start; without it the answers are read plainly.
#include "editor.hpp"

#include <dlfcn.h>
#include <editline/readline.h>

#include <langinfo.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "grammar.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "platform/traits.hpp"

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
  // Typed bytes are decoded here, where one that is not text in the locale's encoding is seen
  // and told, rather than dropped by the library without a word.
  int pending = -1;          // a byte read too far, which may begin the next character
  bool undecodable = false;  // the line being read held such a byte
  // A line is being read: only then do the signals' handlers call the library.
  volatile std::sig_atomic_t reading = 0;
};

namespace {

// What ends a word for completion, as it ends a name. The library keeps the pointer.
char blanks[] = " \t\n";  // NOLINT(*-avoid-c-arrays,*-non-const-global-variables)

// The library's callbacks are given no pointer of ours: the one editor there is.
Editor::Library* active = nullptr;

// The next byte typed, or -1 at the end of the input or on an error.
int typed_byte(Editor::Library& lib) {
  if (lib.pending >= 0) return std::exchange(lib.pending, -1);
  char b = 0;
  const os::Result<std::size_t> n = os::read(os::standard_input, &b, 1);
  return n.ok() && n.value == 1 ? static_cast<unsigned char>(b) : -1;
}

// The next character typed, decoded by the locale, for the library: -1 at the end. A byte that
// is not text there is marked, and comes as U+FFFD, so that the line it is in is refused.
int typed_char(FILE* /*in*/) noexcept {
  Editor::Library& lib = *active;
  std::mbstate_t state{};
  for (bool first = true;; first = false) {
    const int b = typed_byte(lib);
    if (b < 0) {
      if (!first) lib.undecodable = true;  // a character cut short by the end
      return -1;
    }
    const char c = static_cast<char>(b);
    wchar_t wc = 0;
    const std::size_t r = std::mbrtowc(&wc, &c, 1, &state);
    if (r == static_cast<std::size_t>(-2)) continue;
    if (r == static_cast<std::size_t>(-1)) {
      lib.undecodable = true;
      if (!first) lib.pending = b;
      return 0xfffd;
    }
    return static_cast<int>(wc);
  }
}

// The prompt and the line drawn again, from a signal's handler, as the library's own handler
// does when it is continued.
void redraw() {
  if (active != nullptr && active->reading != 0) (void)active->redraw();
}

// The window's new size taken, and the line drawn for it, as the library's own handler does.
void resize() {
  if (active != nullptr && active->reading != 0) active->resize();
}

// Whether `name` is text in the locale's encoding, which the library can put in the line.
bool is_text(const char* name) {
  std::mbstate_t state{};
  const char* p = name;
  return std::mbsrtowcs(nullptr, &p, 0, &state) != static_cast<std::size_t>(-1);
}

// Drops the matches that are not text in the locale's encoding, which the library would put in
// the line as nothing, erasing what was typed; their common part is then found again among the
// rest. False when none is left.
bool keep_text_matches(char** matches) {
  char** to = matches + 1;
  for (char** match = matches + 1; *match != nullptr; ++match) {
    if (is_text(*match)) {
      *to++ = *match;
    } else {
      std::free(*match);  // NOLINT(*-no-malloc): the library's own allocation
    }
  }
  *to = nullptr;
  if (to == matches + 1) return false;
  if (is_text(matches[0])) return true;
  // The common part, a whole character at a time.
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
  return true;
}

template <typename T>
bool find(void* library, const char* name, T& to) {
  to = reinterpret_cast<T>(dlsym(library, name));  // NOLINT(*-reinterpret-cast): dlsym's way
  return to != nullptr;
}

// File and folder names from the current folder, looked up as what was typed reads back, and
// put in the line written so that it reads back as exactly that name; a folder that is the one
// match is completed with its "/", ready for the names inside it, as a shell does. Called from
// C: nothing is thrown through it, and a failure offers no match, leaking none.
char** complete(const char* text, int /*start*/, int /*end*/) noexcept {
  const Editor::Library& lib = *active;
  *lib.completion_over = 1;  // no match is no match: the library's own completion would differ
  char** matches = nullptr;
  try {
    const std::string typed = grammar::unescaped(text);
    matches = lib.completion_matches(typed.c_str(), lib.filename_completion);
    if (matches == nullptr) return nullptr;
    if (!keep_text_matches(matches)) {
      std::free(matches[0]);                   // NOLINT(*-no-malloc)
      std::free(static_cast<void*>(matches));  // NOLINT(*-no-malloc)
      return nullptr;
    }
    // libedit puts the part common to all matches first, then the matches.
    const char* one = matches[1] != nullptr && matches[2] == nullptr ? matches[1] : nullptr;
    std::error_code ec;
    const bool folder = one != nullptr && std::filesystem::is_directory(one, ec);
    *lib.append_character = folder ? int{'/'} : int{' '};
    // Each entry holds one allocation at any time, the library's or its written copy.
    for (char** match = matches; *match != nullptr; ++match) {
      char* copy = strdup(grammar::completed(text, *match, one != nullptr).c_str());
      if (copy == nullptr) throw std::bad_alloc();
      std::free(*match);  // NOLINT(*-no-malloc): the library's own allocation
      *match = copy;
    }
    return matches;
  } catch (...) {
    for (char** match = matches; match != nullptr && *match != nullptr; ++match) {
      std::free(*match);  // NOLINT(*-no-malloc)
    }
    std::free(static_cast<void*>(matches));  // NOLINT(*-no-malloc)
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
  // Letters beyond ASCII edit as one character each only in a UTF-8 locale; names are UTF-8.
  const char* locale = std::setlocale(LC_CTYPE, "");
  if (locale == nullptr || std::string_view(locale) == "C" || std::string_view(locale) == "POSIX") {
    (void)std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  // The library's own handlers send a signal on to the whole process group, the shell that
  // started us included: the program catches its signals itself.
  *lib->catch_signals = 0;
  os::guard_terminal(redraw, resize);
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
  // A word to complete ends only at the blanks that end a name: after a quote, a backslash, `$`,
  // `(` or `=` it goes on, as the name read goes on.
  *lib->word_breaks = blanks;
  *lib->completer_word_breaks = blanks;
  library_ = std::move(lib);
  active = library_.get();
  return true;
} catch (const std::bad_alloc&) {
  return false;
}

bool Editor::read_line(const std::string& prompt, std::string& line) {
  library_->undecodable = false;
  library_->reading = 1;
  const std::unique_ptr<char, decltype(&std::free)> got(library_->readline(prompt.c_str()),
                                                        &std::free);
  library_->reading = 0;
  if (got == nullptr) return false;
  line = got.get();
  if (!line.empty()) (void)library_->add_history(got.get());
  return true;
}

std::string Editor::undecodable() const {
  return library_ != nullptr && library_->undecodable ? nl_langinfo(CODESET) : "";
}

}  // namespace interclasare
