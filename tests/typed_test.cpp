// Characters typed at a console, made from its UTF-16 units, in the test process on every system.
#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "rows.hpp"
#include "support.hpp"
#include "text.hpp"
#include "typed.hpp"

namespace typed_test {

using interclasare::Typed;
namespace os = interclasare::os;

// What a console hands over: these units, then its end, and reads after the end counted.
struct Console {
  std::u16string units;
  std::size_t pos = 0;
  int after_end = 0;

  Typed::Units source() {
    return [this](char16_t& u) -> os::Result<bool> {
      if (pos == units.size()) {
        ++after_end;
        return {false, 0};
      }
      u = units[pos++];
      return {true, 0};
    };
  }
};

// A byte of half a pair, marked as the dialogue refuses it.
std::string raw(unsigned char b) {
  std::string out(3, '\0');
  interclasare::text::put_raw(out.data(), b);
  return out;
}

// Every character until the end, as UTF-8.
std::string all(Typed& typed) {
  std::string text;
  for (;;) {
    std::string c(8, '\0');
    const os::Result<std::size_t> n = typed.next(c.data());
    EXPECT_TRUE(n.ok());
    if (n.value == 0) return text;
    text += c.substr(0, n.value);
  }
}

struct Row {
  std::string what;
  std::u16string units;
  std::string text;  // the characters before the end
};

void PrintTo(const Row& r, std::ostream* os) { *os << '"' << r.what << '"'; }

std::vector<Row> rows() {
  return {
      {"letters and a line end", u"a\u0219\u021b\r\nb", "a\xc8\x99\xc8\x9b\r\nb"},
      {"a surrogate pair is one character", u"\U0001F600.txt", "\xf0\x9f\x98\x80.txt"},
      {"a high half then a letter: the half marked, the letter kept",
       u"\xd83d"
       u"a",
       raw(0x3d) + raw(0xd8) + "a"},
      {"a high half then another high half and its pair", u"\xd83d\xd83d\xde00",
       raw(0x3d) + raw(0xd8) + "\xf0\x9f\x98\x80"},
      {"a low half alone", u"\xde00z", raw(0x00) + raw(0xde) + "z"},
      {"a high half cut short by the end", u"x\xdbff", "x" + raw(0xff) + raw(0xdb)},
      {"the units at the edges of the halves", u"\xd7ff\xe000", "\xed\x9f\xbf\xee\x80\x80"},
      {"Ctrl-Z at the start of the input ends it",
       u"\x1a"
       u"a",
       ""},
      {"Ctrl-Z at the start of a line ends it", u"a\r\n\x1a\r\nb", "a\r\n"},
      {"Ctrl-Z inside a line is a character",
       u"a\x1a"
       u"b",
       "a\x1a"
       "b"},
  };
}

class Console16 : public testing::TestWithParam<Row> {};

TEST_P(Console16, TypedUnitsMakeTheseCharacters) {
  Console console{GetParam().units};
  Typed typed(console.source());
  EXPECT_EQ(all(typed), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Rows, Console16, testing::ValuesIn(rows()), test::row_name);

// After its end a console would wait for more: it is never read again, even when the end cut
// half a pair short.
TEST(Console16, IsNeverReadAfterItsEnd) {
  for (const std::u16string units : {u"ab", u"a\xd83d"}) {
    Console console{units};
    Typed typed(console.source());
    (void)all(typed);
    std::string c(8, '\0');
    EXPECT_EQ(typed.next(c.data()).value, 0U);
    typed.drop_line();
    EXPECT_EQ(console.after_end, 1);
  }
}

// The rest of a line is dropped, and only that line.
TEST(Console16, DropsTheRestOfTheLineOnly) {
  Console console{u"abc\r\nd\r\ne"};
  Typed typed(console.source());
  std::string c(8, '\0');
  ASSERT_EQ(typed.next(c.data()).value, 1U);
  typed.drop_line();
  ASSERT_EQ(typed.next(c.data()).value, 1U);
  EXPECT_EQ(c[0], 'd');
  ASSERT_EQ(typed.next(c.data()).value, 1U);
  ASSERT_EQ(typed.next(c.data()).value, 1U);
  typed.drop_line();  // at the start of a line, nothing to drop
  ASSERT_EQ(typed.next(c.data()).value, 1U);
  EXPECT_EQ(c[0], 'e');
}

// A Ctrl-Z line ends the input but not its line: the Enter after it is the console's to drop.
TEST(Console16, TheLineOfACtrlZIsDroppedToo) {
  Console console{u"\x1a\r\nx"};
  Typed typed(console.source());
  std::string c(8, '\0');
  EXPECT_EQ(typed.next(c.data()).value, 0U);
  typed.drop_line();
  EXPECT_EQ(console.pos, 3U);
}

// A failed read is an error, also where it cuts half a pair short: never a marked byte.
TEST(Console16, AFailedReadIsAnError) {
  for (const std::u16string units : {u"", u"\xd83d"}) {
    std::size_t given = 0;
    Typed typed([&](char16_t& u) -> os::Result<bool> {
      if (given == units.size()) return {false, EIO};
      u = units[given++];
      return {true, 0};
    });
    std::string c(8, '\0');
    const os::Result<std::size_t> n = typed.next(c.data());
    EXPECT_EQ(n.error, EIO);
    EXPECT_EQ(n.value, 0U);
  }
}

}  // namespace typed_test
