// File names in messages, end to end: shown as typed, with what could mislead escaped.
#include "program.hpp"

namespace {

using namespace end_to_end;  // NOLINT(google-build-using-namespace): the harness of these tables

std::vector<Case> shown_rows() {
  return {
      {.what = "a name with control characters is shown escaped",
       .files = abc,
       .input = "a.txt \x1b[2J\x7f\xc2\x9b\xff"
                ".txt c.txt\n",
       .status = 1,
       .err = "interclasare: \\x1b[2J\\x7f\\xc2\\x9b\\xff.txt" + no_file},
      {.what = "a name in Romanian is shown as typed",
       .files = abc,
       .input = "a.txt \xc8\x99"
                "coal\xc4\x83.txt c.txt\n",
       .status = 1,
       .err = "interclasare: \xc8\x99"
              "coal\xc4\x83.txt" +
              no_file},
  };
}

}  // namespace

PROGRAM_TABLE(ShownNames, shown_rows);
