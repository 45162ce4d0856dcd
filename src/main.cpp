// interclasare: asks for three file names and merges the two sorted number files into the third.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>
#include <system_error>

#include "error.hpp"
#include "merge.hpp"
#include "reader.hpp"
#include "writer.hpp"

using interclasare::Error;
using interclasare::Reader;
using interclasare::Writer;

namespace {

// Shows `prompt` and reads one word; `what` names the answer if standard input ends first.
std::string ask(const char* prompt, const char* what) {
  if (!(std::cout << prompt << std::flush))
    throw interclasare::system_error("iesirea standard", errno);
  std::string name;
  if (!(std::cin >> name)) {
    if (std::cin.bad()) throw interclasare::system_error("intrarea standard", errno);
    throw Error(std::string("intrarea standard: s-a terminat inainte de ") + what);
  }
  // The system would stop at the NUL and open some other file than the one typed.
  if (name.find('\0') != std::string::npos)
    throw Error(what + std::string(": contine un octet nul"));
  return name;
}

// Opening the output empties it, so it must not be an input under another name or link.
void refuse_same(const std::string& nume3, const std::string& input) {
  std::error_code ec;
  if (std::filesystem::equivalent(nume3, input, ec)) {
    throw Error(nume3 + ": este chiar fisierul de intrare " + input);
  }
}

}  // namespace

int main() {
  // Unbuffered, so that not a byte past the dialogue is taken from standard input.
  (void)std::setvbuf(stdin, nullptr, _IONBF, 0);
#ifdef SIGPIPE
  // A reader that goes away becomes a write error we report, not a silent death.
  (void)std::signal(SIGPIPE, SIG_IGN);
#endif
  try {
    const std::string nume1 = ask("Nume fisier 1: ", "numele fisierului 1");
    const std::string nume2 = ask("Nume fisier 2: ", "numele fisierului 2");
    const std::string nume3 = ask("Nume fisier interclasat: ", "numele fisierului interclasat");
    std::cin.get();  // the line end typed after the third name

    Reader f1(nume1);
    Reader f2(nume2);
    refuse_same(nume3, nume1);
    refuse_same(nume3, nume2);
    Writer f3(nume3);

    interclasare::merge(f1, f2, f3);

    f1.close();
    f2.close();
    f3.close();
    return 0;
  } catch (const Error& e) {
    std::cerr << "interclasare: " << e.what() << '\n';
  } catch (const std::bad_alloc&) {
    std::cerr << "interclasare: memorie insuficienta\n";
  }
  return 1;
}
