// The words of messages that are computed, not fixed: Romanian counts.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/result.hpp"
#include "platform/traits.hpp"
#include "words.hpp"

namespace words_test {

// "de" from twenty on, but not where the last two digits are 01 to 19.
TEST(Words, CountsAsRomanianDoes) {
  // Both sides of each change are here: 19 and 20, 100 and 101, 119 and 120. The last two digits
  // alone do not decide: 100 ends in 00 and takes "de", while 0 does not. One is written as a
  // word, with the singular noun.
  const std::vector<std::pair<std::uint64_t, std::string>> counts = {
      {0, "0 numere"},      {1, "un numar"},        {2, "2 numere"},          {19, "19 numere"},
      {20, "20 de numere"}, {99, "99 de numere"},   {100, "100 de numere"},   {101, "101 numere"},
      {119, "119 numere"},  {120, "120 de numere"}, {1000, "1000 de numere"}, {1001, "1001 numere"},
  };
  for (const auto& [count, words] : counts) {
    EXPECT_EQ(interclasare::words::numbers(count), words) << count;
  }
}

// A name that did not open: the device or the character the system saw in it, named, or the
// system's reason.
TEST(Words, SayWhyANameDidNotOpen) {
  namespace os = interclasare::os;
  struct Row {
    std::string name;
    int code;
    os::NameFault fault;
    std::string message;
  };
  const std::vector<Row> rows = {
      {"a<b.txt",
       os::bad_name,
       {"", '<'},
       "a<b.txt: Windows nu permite caracterul < intr-un nume de fisier"},
      {"a\x1a",
       os::bad_name,
       {"", '\x1a'},
       "a\x1a: Windows nu permite caracterul Ctrl-Z intr-un nume de fisier"},
      {"?coala.txt",
       os::bad_name,
       {"", '?'},
       "?coala.txt: Windows nu permite caracterul ? intr-un nume de fisier; cmd il pune in locul "
       "unei litere pe care pagina de cod a consolei nu o are (chcp 65001)"},
      {"abc", os::bad_name, {}, "abc: nume de fisier pe care Windows nu il permite"},
      {"a?", ENOENT, {}, "a?: nu exista un astfel de fisier sau director"},
      {"nul.txt",
       ENOENT,
       {"NUL", '\0'},
       "nul.txt: Windows ia numele drept dispozitivul NUL, care nu se deschide (nu exista un "
       "astfel de fisier sau director); alegeti alt nume"},
      {"CONIN$",
       os::keyboard,
       {"CONIN$", '\0'},
       "CONIN$: Windows ia numele drept dispozitivul CONIN$, care nu se deschide (este tastatura "
       "consolei, in care nu se poate scrie); alegeti alt nume"},
      {"  ",
       ENOENT,
       {"", '\0', true},
       "  : Windows scoate spatiile si punctele de la sfarsitul unui nume, iar din acesta nu "
       "ramane nimic; alegeti alt nume"},
      // In use by the program's own stream, as a shell opened it: no other program to blame.
      {"n.txt",
       os::in_use,
       {"", '\0', false, 0},
       "n.txt: este chiar intrarea standard, de unde s-au citit numele"},
      {"LOG.TXT.",
       os::in_use,
       {"", '\0', false, 1},
       "LOG.TXT.: este chiar fisierul in care se scrie iesirea standard"},
      {"err.txt",
       os::in_use,
       {"", '\0', false, 2},
       "err.txt: este chiar fisierul in care se scrie iesirea standard de erori"},
      {"x.xlsx",
       os::in_use,
       {},
       "x.xlsx: fisierul este deschis in alt program, care nu il imparte; inchideti-l acolo"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(interclasare::not_opened(row.name, row.code, row.fault).what(), row.message)
        << row.name;
  }
}

// Every reason a failure can be given, the system's and the program's own codes: one line of
// printable ASCII, Romanian without its diacritics, as the error line promises; the codes past
// the program's words keep the system's, but say they are its.
TEST(Words, EveryReasonIsOneLineOfPlainText) {
  namespace os = interclasare::os;
  std::vector<int> codes = {os::bad_name, os::in_use,        os::no_console,
                            os::keyboard, os::line_full,     os::ascii_in_letter,
                            os::not_text, os::control_typed, os::nul_typed};
  for (int code = 1; code < 200; ++code) codes.push_back(code);
  for (const int code : codes) {
    const std::string line = interclasare::system_error("x", code).what();
    ASSERT_TRUE(line.starts_with("x: ")) << line;
    const std::string reason = line.substr(3);
    EXPECT_FALSE(reason.empty()) << code;
    for (const char c : reason) {
      EXPECT_TRUE(c >= ' ' && c <= '~') << code << ": " << reason;
    }
    EXPECT_NE(reason, "eroare necunoscuta") << code;
  }
}

}  // namespace words_test
