// interclasare: asks for three file names and merges the two sorted number files into the third.
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "dialogue.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"
#include "run.hpp"
#include "words.hpp"

namespace os = interclasare::os;
namespace words = interclasare::words;
using interclasare::Dialogue;
using interclasare::Error;

namespace {

// The text that --help or --version asks for as the one argument, if that is what was given:
// any other arguments are ignored and the dialogue runs.
std::optional<std::string> asked_for(int argc, char** argv) {
  if (argc != 2) return std::nullopt;
  const std::string_view arg = argv[1];
  if (arg == "--help" || arg == "-h") return words::usage();
  if (arg == "--version") return words::version();
  return std::nullopt;
}

// Shows the one line of a failure, on a line of its own at a terminal (not after a prompt or
// Ctrl-D), and ends the run as failed.
int failed(const Dialogue* dialogue, std::string_view message) {
  const bool after =
      dialogue != nullptr && os::is_terminal(os::standard_error) && dialogue->line_left_open();
  (void)os::show(os::standard_error, (after ? "\n" : "") + words::error_line(message));
  return 1;
}

}  // namespace

int main(int argc, char** argv) try {
  os::start();
  if (const std::optional<std::string> text = asked_for(argc, argv)) {
    if (const os::Code e = os::show(os::standard_output, *text); e != 0) {
      return failed(nullptr,
                    interclasare::system_error(interclasare::standard_output_name, e).what());
    }
    return 0;
  }

  Dialogue dialogue;
  std::string message;
  try {
    // Each word is taken with the whitespace that ends it: after the third name, that is the
    // line end typed after it, and nothing further is read from a pipe or a file.
    const os::Name nume1 = dialogue.ask(words::first);
    const os::Name nume2 = dialogue.ask(words::second);
    const os::Name nume3 = dialogue.ask(words::output);
    dialogue.end();  // at a terminal, the rest of the third name's line

    os::SystemFiles files;
    interclasare::merge_files(files, nume1, nume2, nume3);
    dialogue.keep_window_open();
    return 0;
  } catch (const Error& e) {
    message = e.what();
  } catch (const std::bad_alloc&) {
    // Not reached here: its row's allocator fails, which a sanitizer's own allocator keeps out
    // (the release build's rows reach it).
    message = interclasare::out_of_memory();
  }
  dialogue.end();  // whatever failed, the rest of a typed line is not left for the shell
  const int status = failed(&dialogue, message);
  dialogue.keep_window_open();
  return status;
} catch (const std::bad_alloc&) {
  // Not reached here: memory that runs out before the dialogue, or while a failure is told,
  // which no row's allocator can single out.
  return failed(nullptr, interclasare::out_of_memory());
}
