// File names in messages, end to end: shown as typed, with what could mislead escaped.
#include "program.hpp"

namespace {

using namespace end_to_end;  // NOLINT(google-build-using-namespace): the harness of these tables

std::vector<Case> rows() {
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

PROGRAM_TABLE(ShownNames, rows);

namespace {

struct NameRow {
  std::string typed;  // the name of a missing first input
  std::string shown;
};

std::vector<NameRow> name_rows() {
  return {
      // Letters of any language, and a visible space that is not ASCII, stay as typed.
      {"lips\xc4\x83", "lips\xc4\x83"},
      {"\xe0\xa4\x85.txt", "\xe0\xa4\x85.txt"},
      {"a\xc2\xa0"
       "b",
       "a\xc2\xa0"
       "b"},
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      // Not UTF-8 as the standard defines it: each byte escaped.
      {"\xf9\x80\x80\x80", "\\xf9\\x80\\x80\\x80"},
      {"\xf5\x80\x80\x80", "\\xf5\\x80\\x80\\x80"},
      {"\xc0\xaf", "\\xc0\\xaf"},
      {"\xc3\xc3", "\\xc3\\xc3"},
      {"\xe0\x82\xa0", "\\xe0\\x82\\xa0"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"\xe2\x82", "\\xe2\\x82"},
      // Characters that reorder, hide or break the line.
      {"a\xe2\x80\xaetxt.exe", "a\\xe2\\x80\\xaetxt.exe"},
      {"a\xe2\x80\x8b", "a\\xe2\\x80\\x8b"},
      {"a\xe2\x80\xa8z", "a\\xe2\\x80\\xa8z"},
      {"a\xe2\x80\xa9z", "a\\xe2\\x80\\xa9z"},
      {"a\xe2\x81\xa6z", "a\\xe2\\x81\\xa6z"},
      {"a\xef\xbb\xbfz", "a\\xef\\xbb\\xbfz"},
      {"a\xc2\x85z", "a\\xc2\\x85z"},
      // The edges of each range of invisible characters: outside as typed, inside escaped.
      {"a\xe2\x80\x8a"
       "z",
       "a\xe2\x80\x8a"
       "z"},  // U+200A
      {"a\xe2\x80\x8b"
       "z",
       "a\\xe2\\x80\\x8b"
       "z"},  // U+200B
      {"a\xe2\x80\x8f"
       "z",
       "a\\xe2\\x80\\x8f"
       "z"},  // U+200F
      {"a\xe2\x80\x90"
       "z",
       "a\xe2\x80\x90"
       "z"},  // U+2010
      {"a\xe2\x80\xa7"
       "z",
       "a\xe2\x80\xa7"
       "z"},  // U+2027
      {"a\xe2\x80\xa8"
       "z",
       "a\\xe2\\x80\\xa8"
       "z"},  // U+2028
      {"a\xe2\x80\xae"
       "z",
       "a\\xe2\\x80\\xae"
       "z"},  // U+202E
      {"a\xe2\x80\xaf"
       "z",
       "a\xe2\x80\xaf"
       "z"},  // U+202F
      {"a\xe2\x81\x9f"
       "z",
       "a\xe2\x81\x9f"
       "z"},  // U+205F
      {"a\xe2\x81\xa0"
       "z",
       "a\\xe2\\x81\\xa0"
       "z"},  // U+2060
      {"a\xe2\x81\xa4"
       "z",
       "a\\xe2\\x81\\xa4"
       "z"},  // U+2064
      {"a\xe2\x81\xa5"
       "z",
       "a\xe2\x81\xa5"
       "z"},  // U+2065
      {"a\xe2\x81\xa6"
       "z",
       "a\\xe2\\x81\\xa6"
       "z"},  // U+2066
      {"a\xe2\x81\xa9"
       "z",
       "a\\xe2\\x81\\xa9"
       "z"},  // U+2069
      {"a\xe2\x81\xaa"
       "z",
       "a\xe2\x81\xaa"
       "z"},  // U+206A
      {"a\xef\xbb\xbe"
       "z",
       "a\xef\xbb\xbe"
       "z"},  // U+FEFE
      {"a\xef\xbb\xbf"
       "z",
       "a\\xef\\xbb\\xbf"
       "z"},  // U+FEFF
      {"a\xef\xbc\x80"
       "z",
       "a\xef\xbc\x80"
       "z"},  // U+FF00
      // The edges of the lead bytes and of printable ASCII.
      {"\xf4\x80\x80\x80", "\xf4\x80\x80\x80"},
      {"a!~b", "a!~b"},
      {"a\xdf\xbf", "a\xdf\xbf"},
      {"a\xe0\xa0\x80", "a\xe0\xa0\x80"},
      {"a\x1f", "a\\x1f"},
      {"a\xc2\x9f", "a\\xc2\\x9f"},
      // A backslash is escaped, so that a name holding "\x0a" differs from one holding a LF.
      {"a\\x0a", "a\\x5cx0a"},
      {"a\x1b[2J\x7f", "a\\x1b[2J\\x7f"},
  };
}

void PrintTo(const NameRow& row, std::ostream* os) { *os << testing::PrintToString(row.typed); }

class NamesShown : public testing::TestWithParam<NameRow> {};

TEST_P(NamesShown, AsTypedButWhatCouldMisleadTheReaderEscaped) {
  const NameRow& row = GetParam();
  const test::TempDir dir;
  test::write_file(dir / "b.txt", "2\n");
  const Result r = run(dir.path(), {row.typed + " b.txt c.txt\n"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "interclasare: " + row.shown + no_file);
}

INSTANTIATE_TEST_SUITE_P(Program, NamesShown, testing::ValuesIn(name_rows()),
                         [](const testing::TestParamInfo<NameRow>& info) {
                           return row_name(info.index, info.param.shown);
                         });

}  // namespace
