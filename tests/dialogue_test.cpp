// The dialogue, end to end: names typed or piped, prompts, standard input that ends early,
// --help and --version.
#include <cstring>
#include <regex>
#include <thread>

#include "program.hpp"

#ifndef _WIN32
#include <poll.h>
#endif

namespace {

using namespace end_to_end;  // NOLINT(google-build-using-namespace): the harness of these tables

// Builds the table of runs, first the rows that hold on every platform, then those of the platform
// it is compiled for. Each row names only what matters to it. Rows that fail on the first or
// second name set .prompts to 1 or 2, the number of prompts shown by then. Rows that fail on the
// third name leave it out, as do rows that get through all three.
std::vector<Case> dialogue_rows() {
  // Inputs with a NUL byte are built with an explicit length, since a std::string made from a
  // plain literal would stop at the NUL: the 20 in "a.txt\0x b.txt c.txt\n" counts every byte up
  // to the line end. For the half surrogate pair, the bytes 00 D8 are the little-endian unit D800,
  // a first half with no second. The substr(2) after it drops the mark that utf16le puts in front,
  // so that the mark does not land in the middle of the input.
  std::vector<Case> rows = {
      {.what = "a typical session", .files = abc, .input = "a.txt\nb.txt\nc.txt\n", .out = merged},
      {.what = "command-line arguments are ignored",
       .files = abc,
       .input = "a.txt\nb.txt\nc.txt\n",
       .out = merged,
       .args = "x.txt y.txt z.txt"},
      {.what = "all names on one line, any whitespace between them",
       .files = abc,
       .input = " a.txt\tb.txt \r\n\v c.txt\n",
       .out = merged},
      {.what = "a blank in the third answer ends the name",
       .files = abc,
       .input = "a.txt\nb.txt\nc.txt d.txt\n",
       .out = merged},
      {.what = "input ending right after the third name",
       .files = abc,
       .input = "a.txt b.txt c.txt",
       .out = merged},
      {.what = "a name longer than 49 characters is taken whole",
       .files = {{"a.txt", "1\n"}, {long_name, "2\n"}},
       .input = "a.txt " + long_name + " c.txt\n",
       .out = "1\n2\n"},
      // Half a UTF-16 character is no part of a name: never made into another character.
      {.what = "a names file in UTF-16 that ends with an odd byte",
       .files = abc,
       .input = test::utf16le("a.txt b.txt c.txt") + std::string(1, 'x'),
       .status = 1,
       .err = "interclasare: numele fisierului interclasat: contine octeti care nu sunt text "
              "UTF-16\n"},
      {.what = "a names file in UTF-16 with half a surrogate pair in a name",
       .files = abc,
       .input = test::utf16le("a") + std::string("\x00\xd8", 2) +
                test::utf16le(".txt b.txt c.txt\n").substr(2),
       .status = 1,
       .err = "interclasare: numele fisierului 1: contine octeti care nu sunt text UTF-16\n",
       .prompts = 1},
      {.what = "a NUL byte in a name",
       .files = abc,
       .input = std::string("a.txt\0x b.txt c.txt\n", 20),
       .status = 1,
       .err = "interclasare: numele fisierului 1: contine un octet nul\n",
       .prompts = 1},
      // Standard input ending early: nothing is created.
      {.what = "no names at all",
       .input = "",
       .status = 1,
       .err = "interclasare: intrarea standard: s-a terminat inainte de numele fisierului 1\n",
       .prompts = 1},
      {.what = "only one name",
       .files = abc,
       .input = "a.txt\n",
       .status = 1,
       .err = "interclasare: intrarea standard: s-a terminat inainte de numele fisierului 2\n",
       .prompts = 2},
      {.what = "only two names",
       .files = abc,
       .input = "a.txt b.txt \n\n",
       .status = 1,
       .err = "interclasare: intrarea standard: s-a terminat inainte de numele fisierului "
              "interclasat\n"},
  };
#ifndef _WIN32
  // Two lengths for two refusals. A single name of 3000 characters is over the usual limit of 255
  // for one path component but under Linux's PATH_MAX of 4096, so the program takes it whole and
  // the error quotes it.
  const std::string very_long(3000, 'n');
  // PATH_MAX counts the ending NUL, so one character less is the longest path that can be handed
  // to the system: 4095 where PATH_MAX is 4096. With one more "n" the error speaks of the output's
  // name by its role and does not quote it.
  const std::string longest = std::string(PATH_MAX - 1, 'n');
  // Feeders such as tr on /dev/zero do not end by themselves, so those rows finish only if the
  // program stops reading at its own limit. For blanks that limit is 65536: one row passes with
  // exactly that many, another fails with 65537. A rule such as "read /in 2 5" makes the second
  // read of standard input fail with errno 5, the input/output error. Byte order marks are
  // literals of their own because the "a" of a.txt is a hexadecimal digit and would be taken into
  // the escape before it.
  const std::vector<Case> posix = {
      {.what = "a first input name of thousands of characters",
       .files = abc,
       .input = "a.txt " + very_long + " c.txt\n",
       .status = 1,
       .err = "interclasare: " + very_long + ": nume de fisier prea lung\n"},
      {.what = "an output name of thousands of characters",
       .files = abc,
       .input = "a.txt b.txt " + very_long + "\n",
       .status = 1,
       .err = "interclasare: " + very_long + ": nume de fisier prea lung\n"},
      {.what = "standard input from /dev/zero",
       .status = 1,
       .err = "interclasare: numele fisierului 1: contine un octet nul\n",
       .prompts = 1,
       .redirect = "< /dev/zero"},
      {.what = "a name that never ends",
       .status = 1,
       .err = "interclasare: numele fisierului 1: nume de fisier prea lung\n",
       .prompts = 1,
       .feeder = "tr '\\0' n < /dev/zero"},
      {.what = "blanks that never end",
       .status = 1,
       .err = "interclasare: intrarea standard: prea multe spatii inainte de numele fisierului 1\n",
       .prompts = 1,
       .feeder = "tr '\\0' ' ' < /dev/zero"},
      // From a regular file, blanks are read a block at a time: a hundred reads would not do
      // for forty thousand bytes one at a time.
      {.what = "many blanks before a name in a names file cost few reads",
       .files = abc,
       .input = std::string(20000, ' ') + "a.txt\n" + std::string(20000, '\n') + "b.txt c.txt\n",
       .out = merged,
       .prefix = fail("read /in 100 5")},
      {.what = "blanks up to the limit before a name",
       .files = abc,
       .input = std::string(65536, '\n') + "a.txt b.txt c.txt\n",
       .out = merged},
      {.what = "blanks one past the limit before a name",
       .files = abc,
       .input = "a.txt " + std::string(65537, '\t') + "b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: intrarea standard: prea multe spatii inainte de numele fisierului 2\n",
       .prompts = 2},
      {.what = "a name one byte longer than the system takes is refused unread",
       .files = abc,
       .input = "a.txt b.txt " + longest + "n\n",
       .status = 1,
       .err = "interclasare: numele fisierului interclasat: nume de fisier prea lung\n"},
      {.what = "a name as long as the system takes reaches the system",
       .files = abc,
       .input = "a.txt b.txt " + longest + "\n",
       .status = 1,
       .err = "interclasare: " + longest + ": nume de fisier prea lung\n"},
      {.what = "a names file that begins with a UTF-8 byte order mark",
       .files = abc,
       .input = "\xEF\xBB\xBF"
                "a.txt b.txt c.txt\n",
       .out = merged},
      {.what = "a names file that begins with half a byte order mark",
       .files = abc,
       .input = "\xEF\xBB"
                "a.txt b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: \\xef\\xbba.txt" + no_file},
      {.what = "a read error while the names' first bytes are looked at for a mark",
       .files = abc,
       .input = "\xEF"
                "a.txt b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: intrarea standard: eroare de intrare/iesire\n",
       .prompts = 1,
       .prefix = fail("read /in 2 5")},
      {.what = "a name that begins with a NUL byte",
       .files = abc,
       .input = std::string("\0a.txt b.txt c.txt\n", 19),
       .status = 1,
       .err = "interclasare: numele fisierului 1: contine un octet nul\n",
       .prompts = 1},
      // Standard input that cannot be read is named with its reason.
      {.what = "standard input closed",
       .status = 1,
       .err = "interclasare: intrarea standard: descriptor de fisier inchis sau invalid\n",
       .prompts = 1,
       .redirect = "<&-"},
      {.what = "standard input a folder",
       .files = {{"d/", ""}},
       .status = 1,
       .err = "interclasare: intrarea standard: este un director\n",
       .prompts = 1,
       .redirect = "< d"},
      // Nothing on POSIX writes UTF-16 without a mark: names ended by NULs are refused, never
      // read as UTF-16 and made into one name of other characters.
      {.what = "names ended by NULs, as printf '%s\\0' writes them",
       .files = abc,
       .input = std::string("a.txt\0b.txt\0c.txt\0", 18),
       .status = 1,
       .err = "interclasare: numele fisierului 1: contine un octet nul\n",
       .prompts = 1},
  };
  rows.insert(rows.end(), posix.begin(), posix.end());
#else
  // Byte 0xBA is ş in code page 1250 and º in 1252, so the row whose output is named in the ANSI
  // code page chooses the file it expects by this flag.
  const bool cp1250 = ansi_is_1250();
  // The output's name read two ways in the ANSI code page, refused with the fix.
  const std::string output_twice =
      "interclasare: numele fisierului interclasat: se citeste ca text UTF-8, dar si ca alt text "
      "in pagina de cod " +
      std::to_string(GetACP()) +
      "; rulati intai chcp 65001 sau salvati numele ca UTF-8 cu BOM (in Notepad: \"UTF-8 with "
      "BOM\")\n";
  // The substr(2) calls drop the two bytes of the mark. The letter ș is U+0219, bytes 19 02 in
  // little-endian UTF-16, so a file that starts with it has no zero as its second byte, unlike one
  // that starts with an ASCII letter. Rows with quotes often add a decoy, a file or folder named
  // like a part of the right name: a program that cut "c d".txt at the closing quote would write
  // to "c d" and change the decoy, which .after would show.
  const std::vector<Case> windows = {
      {.what = "a names file in UTF-16 without its mark, as cmd /u writes it",
       .files = abc,
       .input = test::utf16le("a.txt b.txt c.txt\r\n").substr(2),
       .out = merged},
      {.what = "cmd /u names whose first letter is s with comma below",
       .files = {{"\xc8\x99"
                  "coal\xc4\x83.txt",
                  "1\n"},
                 {"b.txt", "2\n"}},
       .input = test::utf16le("\xc8\x99"
                              "coal\xc4\x83.txt b.txt c.txt\r\n")
                    .substr(2),
       .out = "1\n2\n"},
      // Bytes that are UTF-8 and other text in the code page are no guess: refused, with the fix.
      {.what = "a name in UTF-8 without a mark that the code page reads as other letters",
       .files = abc,
       .input = "a.txt b.txt ie\xc8\x99ire.txt\n",
       .status = 1,
       .err = output_twice},
      {.what = "names in UTF-8 with a mark: the input with a diacritic, not its decoy",
       .files = romanian,
       .input = "\xEF\xBB\xBF"
                "număr.txt b.txt ieșire.txt\n",
       .after = with("ieșire.txt", "1\r\n2\r\n3\r\n")},
      {.what = "an output named in the ANSI code page",
       .files = romanian,
       .input = "numar.txt b.txt ie\xba"
                "ire.txt\n",
       .after = with(cp1250 ? "ieşire.txt" : "ieºire.txt", "2\r\n9\r\n")},
      // cp1250's PĂŞUNE.TXT, whose bytes are UTF-8's PêUNE.TXT too.
      {.what = "an output named in the ANSI code page whose bytes are valid UTF-8",
       .files = romanian,
       .input = "numar.txt b.txt P\xc3\xaaUNE.TXT\n",
       .status = 1,
       .err = output_twice},
      // UTF-16 says what the letters are.
      {.what = "a names file in UTF-16 with the name whose code-page bytes are UTF-8",
       .files = romanian,
       .input = test::utf16le("număr.txt b.txt P\xc4\x82\xc5\x9eUNE.TXT\r\n"),
       .after = with("P\xc4\x82\xc5\x9eUNE.TXT", "1\r\n2\r\n3\r\n")},
      {.what = "a name between double quotes, blanks and all",
       .files = {{"a b.txt", "4\n"}, {"b.txt", "2\n"}},
       .input = "\"a b.txt\" b.txt c.txt\n",
       .out = "2\n4\n"},
      // Quotes open and close stretches anywhere in a name, as on a Windows command line.
      {.what = "a quoted stretch inside the output's name, beside a decoy",
       .files = {abc[0], abc[1], {"c d", "decoy\n"}},
       .input = "a.txt b.txt \"c d\".txt\n",
       .after =
           Files{
               abc[0], abc[1], {"c d", "decoy\n"}, {"c d.txt", "1\r\n2\r\n4\r\n4\r\n5\r\n9\r\n"}}},
      {.what = "an output in a quoted folder with a blank",
       .files = {abc[0], abc[1], {"Ana Maria/", ""}, {"Ana/", ""}},
       .input = "a.txt b.txt \"Ana Maria\"\\c.txt\n",
       .after = Files{abc[0], abc[1], {"Ana Maria/c.txt", "1\r\n2\r\n4\r\n4\r\n5\r\n9\r\n"}}},
      {.what = "a quoted folder with a blank, then a file in it",
       .files = {{"Ana Maria/", ""}, {"Ana Maria/a.txt", "4\n"}, {"Ana/", ""}, {"b.txt", "2\n"}},
       .input = "\"Ana Maria\"\\a.txt b.txt c.txt\n",
       .out = "2\n4\n"},
      {.what = "quotes in the middle of a path",
       .files = {{"d/", ""}, {"d/e f/", ""}, {"d/e f/x.txt", "4\n"}, {"b.txt", "2\n"}},
       .input = "d\\\"e f\"\\x.txt b.txt c.txt\n",
       .out = "2\n4\n"},
      {.what = "an unclosed quote runs to the end of its line",
       .files = {{"a b.txt", "4\n"}, {"b.txt", "2\n"}},
       .input = "\"a b.txt\nb.txt c.txt\n",
       .out = "2\n4\n"},
      {.what = "an empty quoted name",
       .files = abc,
       .input = "a.txt b.txt \"\"\n",
       .status = 1,
       .err = "interclasare: numele fisierului interclasat: este gol\n"},
      // Redirected input is read in binary: 0x1A is a byte like any other.
      {.what = "byte 0x1A inside a piped name",
       .files = abc,
       .input = "a.txt b.txt c\x1a"
                "d.txt\n",
       .status = 1,
       .err = "interclasare: c\\x1ad.txt: Windows nu permite caracterul Ctrl-Z intr-un nume de "
              "fisier\n"},
      {.what = "a names file in UTF-16 with its byte order mark",
       .files = romanian,
       .input = test::utf16le("număr.txt b.txt ieșire.txt\r\n"),
       .after = with("ieșire.txt", "1\r\n2\r\n3\r\n")},
      {.what = "a names file in big-endian UTF-16",
       .files = romanian,
       .input = test::utf16be("număr.txt b.txt ieșire.txt\r\n"),
       .after = with("ieșire.txt", "1\r\n2\r\n3\r\n")},
      {.what = "a name past the longest path Windows takes",
       .files = romanian,
       .input = std::string(32768, 'n') + " b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: numele fisierului 1: nume de fisier prea lung\n",
       .prompts = 1},
  };
  rows.insert(rows.end(), windows.begin(), windows.end());
#endif
  return rows;
}

}  // namespace

PROGRAM_TABLE(Dialogue, dialogue_rows);

namespace {

// One command line and the start of what it prints. The value of out also tells the test which
// kind of row this is: when it equals shown(3), the dialogue is expected to run and to create its
// output.
struct ArgsRow {
  // One piece of command-line text that may hold several arguments, as "--help --version" does.
  std::string args;
  std::string out;  // what standard output shows, LF line ends
};

std::vector<ArgsRow> args_rows() {
  // The version row relies on INTERCLASARE_VERSION being a string literal, which the compiler
  // joins with its neighbours. The help rows give only the first line of the help.
  return {
      {"--version", "interclasare " INTERCLASARE_VERSION "\n"},
      {"--help", "Utilizare: interclasare\n"},
      {"-h", "Utilizare: interclasare\n"},
      // Anything else, even beside them, is ignored as before: the dialogue runs.
      {"--help --version", shown(3)},
      {"--verbose", shown(3)},
  };
}

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of ArgsRow. Without it a failure would show the row's raw bytes.
void PrintTo(const ArgsRow& row, std::ostream* os) { *os << row.args; }

class Arguments : public testing::TestWithParam<ArgsRow> {};

TEST_P(Arguments, HelpAndVersionAnswerAsTheOneArgumentOnly) {
  const ArgsRow& row = GetParam();
  const test::TempDir dir;
  test::write_file(dir / "a.txt", "1\n");
  test::write_file(dir / "b.txt", "2\n");
  const Result r = run(dir.path(), {names_line({"a.txt", "b.txt", "c.txt"})}, row.args);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const std::string want = test::native(row.out);
  // Only the beginning is compared, because the help goes on after its first line. Output shorter
  // than expected gives a shorter substr and fails the comparison.
  EXPECT_EQ(r.out.substr(0, want.size()), want);
  // Checked in both directions: the file must exist when the dialogue ran and must not exist when
  // an option was answered.
  EXPECT_EQ(fs::exists(dir / "c.txt"), row.out == shown(3));
}

INSTANTIATE_TEST_SUITE_P(Program, Arguments, testing::ValuesIn(args_rows()), test::row_name);

// The example --help gives, run as it is written there: its files, its answers, its output.
TEST(Help, ExampleRunsAsWritten) {
  const test::TempDir dir;
  // The help text is kept in a named string because the matches in m point into it and are read
  // long after the search. The test leans on the wording of the help: a reworded example needs new
  // patterns below.
  const std::string help = run(dir.path(), {""}, "--help").out;
  std::smatch m;
  // Turns the numbers as the help writes them into a file's content, one to a line: "1 3 5"
  // becomes "1\n3\n5\n".
  const auto lines = [](std::string numbers) {
    std::replace(numbers.begin(), numbers.end(), ' ', '\n');
    return numbers + '\n';
  };
  // Groups 1 and 2 are the first file's numbers and name, 3 and 4 the second's. The comma that
  // closes the pattern keeps the help's own comma out of the last name. An assertion, since
  // without a match the groups would be empty and the files below would have no names.
  ASSERT_TRUE(
      std::regex_search(help, m, std::regex("cu ([0-9 ]+) in (\\S+) si ([0-9 ]+) in (\\S+),")));
  // Both inputs must be written before m is used again for the output's sentence, which replaces
  // these groups.
  test::write_file(dir / m[2].str(), lines(m[1]));
  test::write_file(dir / m[4].str(), lines(m[3]));
  std::string answers;
  // Matches each prompt of the example session with the name typed after it. The \r? accepts the
  // line ends of help printed on Windows.
  const std::regex answer(" *Nume fisier [^:]*: (\\S+)\r?\n");
  // A default-constructed iterator marks the end. The iterator keeps a pointer to the regex, so
  // the regex has to be a variable that outlives the loop.
  for (auto it = std::sregex_iterator(help.begin(), help.end(), answer);
       it != std::sregex_iterator(); ++it) {
    answers += (*it)[1].str() + '\n';
  }
  // From here group 1 is the output's name and group 2 the numbers the help promises in it.
  ASSERT_TRUE(std::regex_search(help, m, std::regex("scriu in (\\S+) numerele ([0-9 ]+),")));
  const Result r = run(dir.path(), {answers});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, test::native(shown(3)));
  // The promised numbers are compared in the platform's line ends, which the merged file has too,
  // while the inputs were written with plain LF.
  EXPECT_EQ(test::read_file(dir / m[1].str()), test::native(lines(m[2])));
}

#ifndef _WIN32
// Standard output on a full device: an answer or a prompt that cannot be shown is an error.
struct FullRow {
  std::string args;
  std::string input;
};

void PrintTo(const FullRow& row, std::ostream* os) { *os << row.args << ' ' << row.input; }

class UnshownOutput : public testing::TestWithParam<FullRow> {};

// Opening /dev/full succeeds and each write to it fails with ENOSPC, so the failure comes only
// when the program really writes its text out. In the row that has all three names ready, the
// unshown prompt alone must stop the run before c.txt is created.
TEST_P(UnshownOutput, IsAnErrorAndCreatesNothing) {
  const FullRow& row = GetParam();
  const test::TempDir dir;
  test::write_file(dir / "a.txt", "1\n");
  test::write_file(dir / "b.txt", "2\n");
  // The last argument says where standard output goes. Standard error is still captured, so its
  // message can be compared.
  const Result r = run(dir.path(), {row.input}, row.args, "/dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "interclasare: iesirea standard: nu mai este spatiu pe dispozitiv\n");
  EXPECT_FALSE(fs::exists(dir / "c.txt"));
}

// With nothing to read, a prompt still waiting in a buffer would be blamed on the input.
INSTANTIATE_TEST_SUITE_P(Program, UnshownOutput,
                         testing::Values(FullRow{"--help", ""}, FullRow{"--version", ""},
                                         FullRow{"", "a.txt b.txt c.txt\n"}, FullRow{"", ""}),
                         test::row_name);

// An input for the program and what the next reader of the same standard input must find.
struct RestRow {
  std::string input;
  // Exactly one character after the third name is used up. In "a.txt b.txt c.txt rest of the
  // line\n" that is the blank after c.txt, so this starts at "rest".
  std::string rest;
  bool piped;  // a pipe cannot be sought back, as a file can
};

void PrintTo(const RestRow& row, std::ostream* os) {
  *os << row.input << (row.piped ? " piped" : " a file");
}

class StandardInputLeft : public testing::TestWithParam<RestRow> {};

TEST_P(StandardInputLeft, PastTheCharacterAfterTheThirdNameForTheNextProgram) {
  const RestRow& row = GetParam();
  const test::TempDir dir;
  test::write_file(dir / "a.txt", "1\n");
  test::write_file(dir / "b.txt", "2\n");
  test::write_file(dir / "in", row.input);
  // The parentheses give the program and the cat after it one shared standard input, so cat copies
  // to the file rest whatever the program left unread. A pipe binds tighter than &&, so cd takes
  // effect for both sides of the pipeline.
  const std::string command = "cd " + quote(dir.path()) + " && " + (row.piped ? "cat in | " : "") +
                              "(" + program() + " > /dev/null; cat > rest)" +
                              (row.piped ? "" : " < in");
  // The status is that of the last cat, since a semicolon separates it from the program. A program
  // that failed is caught by the check of c.txt below.
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(test::read_file(dir / "rest"), row.rest);
  EXPECT_EQ(test::read_file(dir / "c.txt"), "1\n2\n");
}

// The same two inputs come once from a file and once through a pipe, and the rest must be the same
// both ways.
INSTANTIATE_TEST_SUITE_P(
    Program, StandardInputLeft,
    testing::Values(RestRow{"a.txt\nb.txt\nc.txt\nmore\n", "more\n", false},
                    RestRow{"a.txt b.txt c.txt rest of the line\n", "rest of the line\n", false},
                    RestRow{"a.txt\nb.txt\nc.txt\nmore\n", "more\n", true},
                    RestRow{"a.txt b.txt c.txt rest of the line\n", "rest of the line\n", true}),
    test::row_name);

// Plays the user over two named pipes, keys for what is typed and screen for what is shown, while
// the program runs in another thread. An answer is sent only after its prompt was waited for, so a
// prompt left in a buffer shows up as missing text.
TEST(Dialogue, ShowsEachPromptBeforeWaitingForItsAnswer) {
  // A user who answers only what is on the screen: each name is typed after its prompt shows.
  const test::TempDir dir;
  test::write_file(dir / "a.txt", "1\n");
  test::write_file(dir / "b.txt", "2\n");
  // Both pipes must exist before the thread starts, or the redirection to screen would create a
  // regular file. These assertions may leave the test early because there is no thread to join
  // yet.
  ASSERT_EQ(mkfifo((dir / "keys").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((dir / "screen").c_str(), 0600), 0);
  Result r;
  // run returns only when the program has ended, so it needs a thread of its own. It writes r,
  // which may be read here only after the join.
  std::thread program(
      [&] { r = run(dir.path(), {.input = "", .redirect = "< keys"}, "", quote(dir / "screen")); });
  // Opening one end of a named pipe blocks until the other end is opened. The two opens must keep
  // the order in which the run opens its ends, or each side would wait for the other for ever.
  const int keys = open((dir / "keys").c_str(), O_WRONLY);
  const int screen = open((dir / "screen").c_str(), O_RDONLY);
  for (const auto& [prompt, answer] :
       {std::pair{prompts[0], "a.txt\n"}, std::pair{prompts[1], "b.txt\n"},
        std::pair{prompts[2], "c.txt\n"}}) {
    std::string seen;
    pollfd wait{.fd = screen, .events = POLLIN, .revents = 0};
    // Waits at most ten seconds for each piece of the prompt. A timeout ends the loop with seen
    // too short, so a prompt that does not come is a failed check and not a hang.
    while (seen.size() < prompt.size() && poll(&wait, 1, 10'000) == 1) {
      std::array<char, 64> bytes{};
      // Asks only for what is still missing of this prompt, so that text after it stays in the
      // pipe for the next round.
      const ssize_t n = read(screen, bytes.data(), prompt.size() - seen.size());
      // Zero means that the program closed its output. poll keeps reporting a closed pipe as
      // ready, so without this the loop would spin for ever.
      if (n <= 0) break;
      seen.append(bytes.data(), static_cast<std::size_t>(n));
    }
    // An expectation and not an assertion: leaving the test here would destroy a thread that was
    // not joined, which ends the whole process. The answer is sent even after a mismatch, so that
    // the program can go on.
    EXPECT_EQ(seen, prompt) << "not shown while the program waits for its answer";
    EXPECT_EQ(write(keys, answer, std::strlen(answer)), static_cast<ssize_t>(std::strlen(answer)));
  }
  // Closed before the join, so that a program still waiting for input sees its end and can finish.
  close(keys);
  close(screen);
  program.join();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(test::read_file(dir / "c.txt"), "1\n2\n");
}
#endif

}  // namespace

#ifdef _WIN32
// The test presets say which code page they set up: a locale that did not take is a failure.
TEST(Dialogue, RunsInTheCodePageThePresetSetsUp) {
  const char* acp = std::getenv("INTERCLASARE_EXPECT_ACP");
  // The skip returns from the test, so atoi below does not get a null pointer.
  if (acp == nullptr) GTEST_SKIP() << "no code page expected";
  EXPECT_EQ(GetACP(), static_cast<UINT>(std::atoi(acp)));
}
#endif
