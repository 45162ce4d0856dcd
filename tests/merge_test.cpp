// The merge: two input files -> the exact bytes of the output, or the error and what was written.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "memory_files.hpp"
#include "merge.hpp"
#include "model.hpp"
#include "rows.hpp"
#include "run.hpp"
#include "support.hpp"

namespace merge_test {

struct Case {
  std::string in1;
  std::string in2;
  std::string out;    // LF line ends; a text-mode file gets the platform's
  std::string error;  // "NAME:LINE:COL: reason"; empty on success
};

const std::string min = std::to_string(interclasare::value_min);
const std::string max = std::to_string(interclasare::value_max);
const std::string below_max = std::to_string(interclasare::value_max - 1);

const std::vector<Case> cases = {
    {"", "", "", ""},
    {" \n\t", "\r\n\n", "", ""},
    {"", "1 2 3", "1\n2\n3\n", ""},
    {"1 2 3", "\n", "1\n2\n3\n", ""},
    {"1\n4\n9\n", "2\n4\n5\n", "1\n2\n4\n4\n5\n9\n", ""},
    // A tie takes the first file's number: the file read next is the one whose error shows.
    {"2 x", "2 y", "2\n", "a.txt:1:3: se astepta un numar, s-a gasit \"x\""},
    {"+2 3", "002 2 4", "2\n2\n2\n3\n4\n", ""},
    {"5 5", "5", "5\n5\n5\n", ""},
    // An input out of order stops the merge at the number that breaks it; what came before
    // stays, whichever file is being copied at the time.
    {"1 10 2 3", "4 5", "1\n4\n5\n10\n",
     "a.txt:1:6: 2 este mai mic decat numarul dinaintea lui, 10: fisierul nu este sortat"},
    {"5 1", "3", "3\n5\n",
     "a.txt:1:3: 1 este mai mic decat numarul dinaintea lui, 5: fisierul nu este sortat"},
    {"", "7\n7\n6", "7\n7\n",
     "b.txt:3:1: 6 este mai mic decat numarul dinaintea lui, 7: fisierul nu este sortat"},
    {"-5 3", "-7 10", "-7\n-5\n3\n10\n", ""},
    // The range's ends are numbers like any other.
    {min + " " + max, "-1 0 " + below_max, min + "\n-1\n0\n" + below_max + "\n" + max + "\n", ""},
    {"+7 007", "-0", "0\n7\n7\n", ""},
    {"1\n2", "3", "1\n2\n3\n", ""},
    {"1\t\t2\n\n\n3", "  0 4  ", "0\n1\n2\n3\n4\n", ""},
    // A bad token stops the merge at once; what was written before it stays.
    {"1 2 x", "1 5", "1\n1\n2\n", "a.txt:1:5: se astepta un numar, s-a gasit \"x\""},
    {"1 9", "2 3\n" + std::string(20, '9'), "1\n2\n3\n",
     "b.txt:2:1: numar in afara intervalului " + min + ".." + max + ": " + std::string(20, '9')},
    {"#", "1", "", "a.txt:1:1: se astepta un numar, s-a gasit \"#\""},
    // Both inputs bad from their first word: the first is named.
    {"x", "y", "", "a.txt:1:1: se astepta un numar, s-a gasit \"x\""},
    {"1 2-3", "2", "1\n", "a.txt:1:3: se astepta un numar, s-a gasit \"2-3\""},
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << testing::PrintToString(c.in1) << " and " << testing::PrintToString(c.in2);
}

class MergeTest : public testing::TestWithParam<Case> {};

TEST_P(MergeTest, WritesBothInputsInOrderOneNumberPerLine) {
  const Case& c = GetParam();
  memory::Files files({{"a.txt", c.in1}, {"b.txt", c.in2}});
  std::string error;
  try {
    interclasare::merge_files(files, interclasare::os::name("a.txt"),
                              interclasare::os::name("b.txt"), interclasare::os::name("c.txt"));
  } catch (const interclasare::Error& e) {
    error = e.what();
  }
  // An input bad from its first word leaves no output at all.
  EXPECT_EQ(files.file("c.txt"),
            c.out.empty() && !c.error.empty() ? std::nullopt : std::optional(test::native(c.out)));
  // An error after the first line also says what the output holds.
  const std::string incomplete =
      c.out.empty()
          ? ""
          : model::incomplete(
                "c.txt", static_cast<std::size_t>(std::count(c.out.begin(), c.out.end(), '\n')));
  EXPECT_EQ(error, c.error.empty() ? "" : c.error + incomplete);
}

INSTANTIATE_TEST_SUITE_P(Rows, MergeTest, testing::ValuesIn(cases), test::row_name);

// The merge alone, over numbers in memory, each tagged with its source: the order, ties and
// the rest of either side, without a file.
struct Source {
  std::vector<interclasare::Value> numbers;
  char tag;
  std::size_t at = 0;
  bool next(interclasare::Number& nr) {
    if (at == numbers.size()) return false;
    nr.value = numbers[at++];
    nr.text[0] = tag;
    nr.size = 1;
    return true;
  }
};

struct Sink {
  std::string out;
  void write(interclasare::Number& nr) {
    out += std::to_string(nr.value) + std::string(nr.digits()) + ' ';
  }
};

TEST(MergeAlone, TakesTheSmallerFirstAndTheFirstSourceOnATie) {
  using interclasare::value_max;
  using interclasare::value_min;
  const auto text = [](interclasare::Value v, char tag) { return std::to_string(v) + tag + ' '; };
  struct Row {
    std::vector<interclasare::Value> a;
    std::vector<interclasare::Value> b;
    std::string out;
  };
  const std::vector<Row> rows = {
      {{}, {}, ""},
      {{1, 2}, {}, "1a 2a "},
      {{}, {1, 2}, "1b 2b "},
      {{1, 4, 9}, {2, 4, 5}, "1a 2b 4a 4b 5b 9a "},
      {{5, 5}, {5}, "5a 5a 5b "},
      {{7}, {1, 2, 3}, "1b 2b 3b 7a "},
      {{1, 2, 3}, {0, 9}, "0b 1a 2a 3a 9b "},
      {{value_min, value_max},
       {value_min, value_max},
       text(value_min, 'a') + text(value_min, 'b') + text(value_max, 'a') + text(value_max, 'b')},
  };
  for (const Row& row : rows) {
    Source a{row.a, 'a'};
    Source b{row.b, 'b'};
    Sink sink;
    interclasare::Merge<Source, Sink>(a, b).into(sink);
    EXPECT_EQ(sink.out, row.out);
  }
}

}  // namespace merge_test
