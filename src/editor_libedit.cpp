// Line editing of the answers with libedit, through its readline interface. The library is
// loaded only when a terminal asks for it, so that a run from a pipe or a file binds nothing
// more at start; without it the answers are read plainly.
#include "editor.hpp"

#include <dlfcn.h>
#include <editline/readline.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

#include "os.hpp"

namespace interclasare::editor {

namespace {

// What is used of libedit, looked up when it is loaded.
struct Libedit {
  decltype(&::readline) readline = nullptr;
  decltype(&::add_history) add_history = nullptr;
  decltype(&::rl_initialize) initialize = nullptr;
  decltype(&::rl_completion_matches) completion_matches = nullptr;
  decltype(&::rl_filename_completion_function) filename_completion = nullptr;
  decltype(&::rl_attempted_completion_function) attempted_completion = nullptr;
  decltype(&::rl_completion_append_character) append_character = nullptr;
  decltype(&::rl_catch_signals) catch_signals = nullptr;
};

Libedit libedit;

template <typename T>
bool find(void* library, const char* name, T& to) {
  to = reinterpret_cast<T>(dlsym(library, name));  // NOLINT(*-reinterpret-cast): dlsym's way
  return to != nullptr;
}

// The dialogue's way of writing names in a line.
editor::Escape escape_name = nullptr;
editor::Unescape unescape_name = nullptr;

// File and folder names from the current folder, looked up as what was typed reads back, and
// put in the line written so that it reads back as exactly that name; a folder that is the one
// match is completed with its "/", ready for the names inside it, as a shell does.
char** complete(const char* text, int /*start*/, int /*end*/) {
  const std::string typed = unescape_name(text);
  char** matches = libedit.completion_matches(typed.c_str(), libedit.filename_completion);
  // libedit puts the part common to all matches first, then the matches.
  const char* one =
      matches != nullptr && matches[1] != nullptr && matches[2] == nullptr ? matches[1] : nullptr;
  std::error_code ec;
  const bool folder = one != nullptr && std::filesystem::is_directory(one, ec);
  *libedit.append_character = folder ? int{'/'} : int{' '};
  bool whole = true;  // every match written; else none is offered
  for (char** match = matches; match != nullptr && *match != nullptr; ++match) {
    char* copy = whole ? strdup(escape_name(*match).c_str()) : nullptr;
    whole = copy != nullptr;
    std::free(*match);  // NOLINT(*-no-malloc): the library's own allocation
    *match = copy;
    if (!whole) break;
  }
  if (!whole) {
    for (char** match = matches; *match != nullptr; ++match) std::free(*match);  // NOLINT
    std::free(static_cast<void*>(matches));  // NOLINT(*-no-malloc)
    return nullptr;
  }
  return matches;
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

bool start(Escape escape, Unescape unescape) {
  escape_name = escape;
  unescape_name = unescape;
  void* library = dlopen("libedit.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr || !find(library, "readline", libedit.readline) ||
      !find(library, "add_history", libedit.add_history) ||
      !find(library, "rl_initialize", libedit.initialize) ||
      !find(library, "rl_completion_matches", libedit.completion_matches) ||
      !find(library, "rl_filename_completion_function", libedit.filename_completion) ||
      !find(library, "rl_attempted_completion_function", libedit.attempted_completion) ||
      !find(library, "rl_completion_append_character", libedit.append_character) ||
      !find(library, "rl_catch_signals", libedit.catch_signals)) {
    return false;
  }
  // Letters beyond ASCII edit as one character each only in a UTF-8 locale; names are UTF-8.
  const char* locale = std::setlocale(LC_CTYPE, "");
  if (locale == nullptr || std::string_view(locale) == "C" || std::string_view(locale) == "POSIX") {
    (void)std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  // The library's own handlers send a signal on to the whole process group, the shell that
  // started us included: the program catches its signals itself.
  *libedit.catch_signals = 0;
  os::guard_terminal();
  settings_file_that_cannot_hang();
  // An unknown terminal type gets the library's warning on standard error; the editor then
  // works as on a dumb terminal, which is all the user needs to know.
  const int hidden = os::hide_errors();
  const int started = libedit.initialize();
  os::show_errors(hidden);
  if (started != 0) return false;
  *libedit.attempted_completion = complete;
  return true;
}

int read_line(const char* prompt, std::string& line) {
  const std::unique_ptr<char, decltype(&std::free)> got(libedit.readline(prompt), &std::free);
  if (got == nullptr) return 0;
  line = got.get();
  if (!line.empty()) (void)libedit.add_history(got.get());
  return 1;
}

}  // namespace interclasare::editor
