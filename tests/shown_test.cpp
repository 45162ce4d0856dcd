// How messages show names, in the test process: as typed, with what could mislead escaped.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/traits.hpp"
#include "rows.hpp"
#include "shown.hpp"

namespace shown_test {

struct NameRow {
  std::string typed;
  std::string shown;
};

std::vector<NameRow> name_rows() {
  return {
      // Letters of any language stay as typed.
      {"lips\xc4\x83", "lips\xc4\x83"},
      // A name in NFC is shown as it is: Romanian letters composed, comma-below and cedilla
      // forms alike. A character that NFC would change, a decomposed letter that looks like
      // the composed one, and an unassigned one or a noncharacter, which many terminals draw
      // as nothing, are escaped: no two names look alike.
      {"\xc8\x99\xc8\x9b\xc5\x9f\xc5\xa3\xc4\x83\xc3\xae\xc3\xa2\xc3\x8e",
       "\xc8\x99\xc8\x9b\xc5\x9f\xc5\xa3\xc4\x83\xc3\xae\xc3\xa2\xc3\x8e"},
      {"s\xcc\xa6.txt", "s\\xcc\\xa6.txt"},
      {"t\xcc\xa6", "t\\xcc\\xa6"},
      {"a\xcc\x86", "a\\xcc\\x86"},
      {"s\xcc\xa7", "s\\xcc\\xa7"},
      {"a\xcd\xb8", "a\\xcd\\xb8"},
      {"a\xd7\xb8", "a\\xd7\\xb8"},
      {"a\xef\xbf\xbe", "a\\xef\\xbf\\xbe"},
      {"a\xef\xb7\x90", "a\\xef\\xb7\\x90"},
      {"a\xf0\x9f\xbf\xbe", "a\\xf0\\x9f\\xbf\\xbe"},
      {"\xe0\xa4\x85.txt", "\xe0\xa4\x85.txt"},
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
       "a\\xe2\\x80\\x8a"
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
       "a\\xe2\\x80\\xaf"
       "z"},  // U+202F
      {"a\xe2\x81\x9f"
       "z",
       "a\\xe2\\x81\\x9f"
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
       "a\\xe2\\x81\\xa5"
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
       "a\\xe2\\x81\\xaa"
       "z"},  // U+206A
      {"a\xef\xbb\xbc"
       "z",
       "a\xef\xbb\xbc"
       "z"},  // U+FEFC, before U+FEFD and U+FEFE, unassigned
      {"a\xef\xbb\xbf"
       "z",
       "a\\xef\\xbb\\xbf"
       "z"},  // U+FEFF
      {"a\xef\xbc\x81"
       "z",
       "a\xef\xbc\x81"
       "z"},  // U+FF01, after U+FF00, unassigned
      // From Unicode's data: blanks, invisible and direction-changing characters escaped; the
      // character after a range as typed.
      {"a\xc2\xa0"
       "z",
       "a\\xc2\\xa0"
       "z"},  // U+00A0
      {"a\xd8\x9c"
       "z",
       "a\\xd8\\x9c"
       "z"},  // U+061C
      {"a\xe1\xa0\x8e"
       "z",
       "a\\xe1\\xa0\\x8e"
       "z"},  // U+180E
      {"a\xe2\xa0\x80"
       "z",
       "a\\xe2\\xa0\\x80"
       "z"},  // U+2800
      {"a\xe2\xa0\x81"
       "z",
       "a\xe2\xa0\x81"
       "z"},  // U+2801
      {"a\xe3\x80\x80"
       "z",
       "a\\xe3\\x80\\x80"
       "z"},  // U+3000
      {"a\xe3\x85\xa4"
       "z",
       "a\\xe3\\x85\\xa4"
       "z"},  // U+3164
      {"a\xe1\x85\x9f"
       "z",
       "a\\xe1\\x85\\x9f"
       "z"},  // U+115F
      {"a\xe1\x85\xa0"
       "z",
       "a\\xe1\\x85\\xa0"
       "z"},  // U+1160
      {"a\xcd\x8f"
       "z",
       "a\\xcd\\x8f"
       "z"},  // U+034F
      {"a\xef\xb8\x80"
       "z",
       "a\\xef\\xb8\\x80"
       "z"},  // U+FE00
      {"a\xef\xb8\x8f"
       "z",
       "a\\xef\\xb8\\x8f"
       "z"},  // U+FE0F
      {"a\xef\xb8\x90"
       "z",
       "a\xef\xb8\x90"
       "z"},  // U+FE10
      {"a\xef\xbf\xb9"
       "z",
       "a\\xef\\xbf\\xb9"
       "z"},  // U+FFF9
      {"a\xef\xbf\xbb"
       "z",
       "a\\xef\\xbf\\xbb"
       "z"},  // U+FFFB
      {"a\xef\xbf\xbc"
       "z",
       "a\xef\xbf\xbc"
       "z"},  // U+FFFC
      {"a\xf3\xa0\x80\x81"
       "z",
       "a\\xf3\\xa0\\x80\\x81"
       "z"},  // U+E0001
      {"a\xf3\xa0\x81\xbf"
       "z",
       "a\\xf3\\xa0\\x81\\xbf"
       "z"},  // U+E007F
      {"a\xf0\x9d\x85\xba"
       "z",
       "a\\xf0\\x9d\\x85\\xba"
       "z"},  // U+1D17A
      {"a\xf0\x9d\x85\xbb"
       "z",
       "a\xf0\x9d\x85\xbb"
       "z"},  // U+1D17B
      // The edges of the lead bytes and of printable ASCII.
      {"\xf4\x80\x80\x80", "\xf4\x80\x80\x80"},
      {"a!~b", "a!~b"},
      {"a\xdf\xbf", "a\xdf\xbf"},
      {"a\xe0\xa0\x80", "a\xe0\xa0\x80"},
      // The edges of the shortest forms: U+07FF in three bytes, U+FFFD in four, are overlong.
      {"a\xe0\x9f\xbf", "a\\xe0\\x9f\\xbf"},
      {"a\xef\xbf\xbd", "a\xef\xbf\xbd"},
      {"a\xf0\x8f\xbf\xbd", "a\\xf0\\x8f\\xbf\\xbd"},
      {"a\xf0\x90\x80\x80", "a\xf0\x90\x80\x80"},
      {"a\x1f", "a\\x1f"},
      {"a\xc2\x9f", "a\\xc2\\x9f"},
      // A backslash is escaped, so that a name holding "\x0a" differs from one holding a LF.
      {"a\\x0a", interclasare::os::backslash_separates ? "a\\x0a" : "a\\x5cx0a"},
      {"a\x1b[2J\x7f", "a\\x1b[2J\\x7f"},
  };
}

// Each byte outside printable ASCII as \xNN.
void PrintTo(const NameRow& row, std::ostream* os) {
  for (const char c : row.typed) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7f) {
      *os << c;
    } else {
      *os << "\\x" << std::hex << unsigned{b} << std::dec;
    }
  }
}

class NamesShown : public testing::TestWithParam<NameRow> {};

TEST_P(NamesShown, AsTypedButWhatCouldMisleadTheReaderEscaped) {
  EXPECT_EQ(interclasare::shown_name(GetParam().typed), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Rows, NamesShown, testing::ValuesIn(name_rows()), test::row_name);

}  // namespace shown_test
