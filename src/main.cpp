// interclasare: asks for three file names and merges the two sorted number files into the third.
#include <cerrno>
#include <new>
#include <string>
#include <string_view>

#include "dialogue.hpp"
#include "os.hpp"
#include "reasons.hpp"
#include "run.hpp"

namespace os = interclasare::os;
using interclasare::ask;
using interclasare::end_dialogue;
using interclasare::Error;
using interclasare::keep_window_open;
using interclasare::merge_files;

namespace {

constexpr std::string_view usage =
    "Utilizare: interclasare\n"
    "Interclaseaza doua fisiere de numere intregi sortate intr-un al treilea.\n"
    "Cere numele celor doua fisiere de intrare si al fisierului interclasat, apoi scrie\n"
    "toate numerele, in ordine nedescrescatoare, cate unul pe linie.\n"
    "\n"
    "  -h, --help     arata acest ajutor\n"
    "      --version  arata versiunea\n"
    "\n"
    "Manualul: ";

constexpr std::string_view version = "interclasare " INTERCLASARE_VERSION "\n";

// The text that --help or --version asks for as the one argument, else none: any other
// arguments are ignored and the dialogue runs.
std::string asked_for(int argc, char** argv) {
  if (argc != 2) return {};
  const std::string_view arg = argv[1];
  if (arg == "--help" || arg == "-h") return std::string(usage) + std::string(os::manual) + '\n';
  if (arg == "--version") return std::string(version);
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  os::start();
  std::string message;
  try {
    if (const std::string text = asked_for(argc, argv); !text.empty()) {
      if (os::show(os::standard_output, text) != 0)
        throw interclasare::system_error(interclasare::standard_output_name, errno);
      return 0;
    }

    // Each word is taken with the whitespace that ends it: after the third name, that is the
    // line end typed after it, and nothing further is read from a pipe or a file.
    const os::Name nume1 = ask("Nume fisier 1: ", "numele fisierului 1");
    const os::Name nume2 = ask("Nume fisier 2: ", "numele fisierului 2");
    const os::Name nume3 = ask("Nume fisier interclasat: ", "numele fisierului interclasat");
    end_dialogue();  // at a terminal, the rest of the third name's line

    merge_files(nume1, nume2, nume3);
    keep_window_open();
    return 0;
  } catch (const Error& e) {
    message = e.what();
  } catch (const std::bad_alloc&) {
    message = interclasare::out_of_memory();
  }
  // On a terminal the message begins a line of its own, not after a prompt or Ctrl-D.
  const bool after = os::is_terminal(os::standard_error) && interclasare::line_left_open();
  (void)os::show(os::standard_error,
                 (after ? "\ninterclasare: " : "interclasare: ") + message + '\n');
  keep_window_open();
  return 1;
}
