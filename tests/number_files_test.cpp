// Number files end to end: the merge, bad words and unsorted inputs, and what the output holds.
#include <random>

#include "model.hpp"
#include "program.hpp"

namespace {

using namespace end_to_end;  // NOLINT(google-build-using-namespace): the harness of these tables

std::vector<Case> number_rows() {
  std::vector<Case> rows = {
      {.what = "an existing output is emptied when the inputs hold no numbers",
       .files = {{"a.txt", ""}, {"b.txt", " \n"}, {"c.txt", "old\n"}},
       .names = {"a.txt", "b.txt", "c.txt"},
       .out = ""},
      // Bad data stops the run; an output not yet begun is not touched.
      {.what = "an input bad from its first word leaves an existing output alone",
       .files = {{"a.txt", "x\n"}, {"b.txt", "1\n"}, {"c.txt", "old\n"}},
       .names = {"a.txt", "b.txt", "c.txt"},
       .status = 1,
       .err = "interclasare: a.txt:1:1: se astepta un numar, s-a gasit \"x\"\n"},
  };
#ifndef _WIN32
  std::string zeros;  // twenty NUL bytes as a quote shows them
  for (int i = 0; i < 20; ++i) zeros += "\\x00";
  const std::vector<Case> posix = {
      // Ctrl-Z is a byte like any other here: a word with it is no number.
      {.what = "a Ctrl-Z byte is a bad word, with its position",
       .files = {{"a.txt", "1 2\n\x1a"}, {"b.txt", ""}},
       .names = {"a.txt", "b.txt", "c.txt"},
       .status = 1,
       .err = "interclasare: a.txt:2:1: se astepta un numar, s-a gasit \"\\x1a\"; c.txt este "
              "incomplet, are doar 2 numere\n",
       .out = "1\n2\n"},
      {.what = "a first input that is a FIFO fed by another process",
       .files = {{"b.txt", "2\n4\n"}},
       .names = {"p", "b.txt", "c.txt"},
       .out = "1\n2\n3\n4\n5\n",
       .setup = make_fifo,
       .before = "timeout 10 sh -c \"printf '1 3\\n5' > p\" & "},
      // Bounded work whatever arrives: an endless bad word or name fails at once.
      {.what = "/dev/zero as an input",
       .files = abc,
       .names = {"/dev/zero", "b.txt", "c.txt"},
       .status = 1,
       .err = "interclasare: /dev/zero:1:1: se astepta un numar, s-a gasit \"" + zeros + "...\"\n"},
      // A UTF-16 surrogate pair whose last byte arrives in a later read: three bytes of it in
      // hand are not yet a character.
      {.what = "a FIFO input whose second number comes only after the output exists",
       .files = {{"b.txt", "2\n"}},
       .names = {"p", "b.txt", "c.txt"},
       .out = "1\n2\n3\n",
       .setup = make_fifo,
       // The writer waits ten seconds at most, so that it ends even when the program hangs.
       .before = "{ printf '1\\n'; for i in $(seq 200); do [ -e c.txt ] && break; sleep 0.05; "
                 "done; printf '3\\n'; } > p & "},
  };
  rows.insert(rows.end(), posix.begin(), posix.end());
#else
  // Ctrl-Z ends a text file on Windows, as `copy a+b c` leaves one, when nothing but blanks
  // follow it; numbers after it, as `copy /b` appends them, are not lost unseen.
  const std::vector<Case> windows = {
      {.what = "a Ctrl-Z ends a number file",
       .files = {{"a.txt", "1 2 3\x1a"}, {"b.txt", "4\r\n\x1a\r\n"}},
       .names = {"a.txt", "b.txt", "c.txt"},
       .out = "1\n2\n3\n4\n"},
      {.what = "numbers after a Ctrl-Z are an error at the Ctrl-Z",
       .files = {{"a.txt",
                  "1\r\n2\r\n\x1a"
                  "9\r\n"},
                 {"b.txt", "5\r\n"}},
       .names = {"a.txt", "b.txt", "c.txt"},
       .status = 1,
       .err = "interclasare: a.txt:3:1: Ctrl-Z (0x1A) incheie textul, dar dupa el urmeaza alt "
              "text; c.txt este incomplet, are doar 2 numere\n",
       .out = "1\n2\n"},
      // In UTF-16 the letter T with comma below is 1A 02: half a letter, never the end.
      {.what = "a 0x1A byte of a UTF-16 letter ends nothing",
       .files = {{"a.txt", test::utf16le("1\r\n\xc8\x9a\r\n3\r\n")}, {"b.txt", ""}},
       .names = {"a.txt", "b.txt", "c.txt"},
       .status = 1,
       .err = "interclasare: a.txt:2:1: se astepta un numar, s-a gasit \"\u021a\"; c.txt "
              "este incomplet, are doar un numar\n",
       .out = "1\n"},
  };
  rows.insert(rows.end(), windows.begin(), windows.end());
#endif
  return rows;
}

}  // namespace

PROGRAM_TABLE(NumberFiles, number_rows);

#ifndef _WIN32
namespace {

struct ModeRow {
  std::string umask;
  unsigned mode;
};

void PrintTo(const ModeRow& row, std::ostream* os) { *os << row.umask; }

class OutputMode : public testing::TestWithParam<ModeRow> {};

TEST_P(OutputMode, IsWhatTheUmaskLeaves) {
  const ModeRow& row = GetParam();
  const test::TempDir dir;
  test::write_file(dir / "a.txt", "1\n");
  test::write_file(dir / "b.txt", "2\n");
  const Result r = run(dir.path(), {names_line({"a.txt", "b.txt", "c.txt"})}, "", "",
                       "umask " + row.umask + "; ");
  EXPECT_EQ(r.status, 0);
  struct stat st {};
  ASSERT_EQ(stat((dir / "c.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777U, row.mode);
}

INSTANTIATE_TEST_SUITE_P(Program, OutputMode,
                         testing::Values(ModeRow{"002", 0664}, ModeRow{"027", 0640}),
                         test::row_name);

TEST(NumberFiles, MergesTenMillionNumbersAsTheModelDoes) {
  const test::TempDir dir;
  std::mt19937 random(7);
  std::array<std::string, 2> inputs;
  for (std::string& text : inputs) {
    std::vector<std::int32_t> numbers(5'000'000);
    for (std::int32_t& nr : numbers) nr = static_cast<std::int32_t>(random());
    std::sort(numbers.begin(), numbers.end());
    for (const std::int32_t nr : numbers)
      text += std::to_string(nr) + (random() % 4 == 0 ? " " : "\n");
  }
  test::write_file(dir / "a.txt", inputs[0]);
  test::write_file(dir / "b.txt", inputs[1]);

  const Result r =
      run(dir.path(), {names_line({"a.txt", "b.txt", "c.txt"})}, "", "", "", row_seconds(600));

  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const model::Merged want = model::merge(inputs[0], inputs[1], "a.txt", "b.txt");
  ASSERT_EQ(want.error, "");
  EXPECT_TRUE(test::read_file(dir / "c.txt") == want.out) << "the output differs from the model's";
}

}  // namespace
#endif
