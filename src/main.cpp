// interclasare: asks for three file names and merges the two sorted number files into the third.
#include <new>
#include <string>

#include "dialogue.hpp"
#include "error.hpp"
#include "merge.hpp"
#include "os.hpp"
#include "reader.hpp"
#include "writer.hpp"

using interclasare::Error;
using interclasare::Merge;
using interclasare::Reader;
using interclasare::Writer;

int main() {
  interclasare::os::start();
  std::string message;
  try {
    // Each word is taken with the whitespace that ends it: after the third name, that is the
    // line end typed after it, and nothing further is read from standard input.
    const std::string nume1 = interclasare::ask("Nume fisier 1: ", "numele fisierului 1");
    const std::string nume2 = interclasare::ask("Nume fisier 2: ", "numele fisierului 2");
    const std::string nume3 =
        interclasare::ask("Nume fisier interclasat: ", "numele fisierului interclasat");

    Reader f1(nume1);
    Reader f2(nume2);
    Merge merge(f1, f2);       // the first numbers, read before the output is touched
    Writer f3(nume3, f1, f2);  // refused, unchanged, if it is an input; else emptied

    merge.into(f3);

    f1.close();
    f2.close();
    f3.close();
    return 0;
  } catch (const Error& e) {
    message = e.what();
  } catch (const std::bad_alloc&) {
    message = "memorie insuficienta";
  }
  (void)interclasare::write_all(interclasare::os::standard_error,
                                "interclasare: " + message + '\n');
  return 1;
}
