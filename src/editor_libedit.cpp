// Line editing of the answers with libedit, through its readline interface.
#include "editor.hpp"

#include <editline/readline.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

namespace interclasare::editor {

namespace {

// File and folder names from the current folder; a folder that is the one match is completed
// with its "/", ready for the names inside it, as a shell does.
char** complete(const char* text, int /*start*/, int /*end*/) {
  char** matches = rl_completion_matches(text, rl_filename_completion_function);
  // One match: libedit puts it after the common part, GNU readline in its place.
  const char* one = matches == nullptr      ? nullptr
                    : matches[1] == nullptr ? matches[0]
                    : matches[2] == nullptr ? matches[1]
                                            : nullptr;
  std::error_code ec;
  const bool folder = one != nullptr && std::filesystem::is_directory(one, ec);
  rl_completion_append_character = folder ? int{'/'} : int{' '};
  return matches;
}

}  // namespace

bool start() {
  // Letters beyond ASCII edit as one character each only in a UTF-8 locale; names are UTF-8.
  const char* locale = std::setlocale(LC_CTYPE, "");
  if (locale == nullptr || std::string_view(locale) == "C" || std::string_view(locale) == "POSIX") {
    (void)std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  if (rl_initialize() != 0) return false;
  rl_attempted_completion_function = complete;
  return true;
}

int read_line(const char* prompt, std::string& line) {
  const std::unique_ptr<char, decltype(&std::free)> got(readline(prompt), &std::free);
  if (got == nullptr) return 0;
  line = got.get();
  if (!line.empty()) (void)add_history(got.get());
  return 1;
}

}  // namespace interclasare::editor
