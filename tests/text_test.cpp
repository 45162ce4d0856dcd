// Text decoding by each set of rules, in the test process on every system: bytes of a file in,
// UTF-8 out.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "harness.hpp"
#include "platform/files.hpp"
#include "rows.hpp"
#include "support.hpp"
#include "text.hpp"

namespace text_test {

namespace text = interclasare::text;
namespace os = interclasare::os;

struct Row {
  std::string what;
  text::Rules rules;
  std::string bytes;
  std::string text;  // all of it, the byte order mark left in where UTF-8 hands it over
  std::size_t mark = 0;
};

void PrintTo(const Row& r, std::ostream* os) { *os << '"' << r.what << '"'; }

std::string raw(unsigned char b) {
  std::string out(text::raw_mark_size, '\0');
  text::put_raw(out.data(), b);
  return out;
}

std::vector<Row> rows() {
  const text::Rules numbers = text::Rules::numbers(false);
  const text::Rules windows_numbers = text::Rules::numbers(true);
  const text::Rules names = text::Rules::names(true);
  const text::Rules posix_names = text::Rules::names(false);
  return {
      {"bytes as they are", numbers, "1 \xc8\x9b 2", "1 \xc8\x9b 2"},
      {"a UTF-8 mark is handed over and measured", numbers,
       "\xEF\xBB\xBF"
       "7",
       "\xEF\xBB\xBF"
       "7",
       3},
      {"UTF-16 little-endian after its mark", numbers, test::utf16le("1 \xc8\x9a"), "1 \xc8\x9a"},
      {"UTF-16 big-endian after its mark", numbers, test::utf16be("x\xf0\x9f\x98\x80"),
       "x\xf0\x9f\x98\x80"},
      // A unit whose low byte is 0 is ASCII only where that byte is the high one.
      {"UTF-16 big-endian, a letter whose low byte is 0", numbers,
       test::utf16be("\xc4\x80"
                     "1"),
       "\xc4\x80"
       "1"},
      {"UTF-16 little-endian, a letter whose low byte is 0", numbers,
       test::utf16le("\xc4\x80"
                     "1"),
       "\xc4\x80"
       "1"},
      {"an odd last byte of UTF-16 comes marked", numbers, test::utf16le("1") + "7",
       "1" + raw('7')},
      // Its pair is not looked for past the data, where an earlier read left half of one.
      {"half a pair before an odd last byte comes marked", numbers,
       test::utf16le("12") + std::string("\x00\xdc\x3d\xd8\x37", 5),
       "12" + raw(0x00) + raw(0xdc) + raw(0x3d) + raw(0xd8) + raw('7')},
      // The reader judges a Ctrl-Z, on characters: here it is handed over as it is.
      {"Ctrl-Z is handed over where it may end text", windows_numbers,
       "\x1a"
       "1 2\x1a"
       "3",
       "\x1a"
       "1 2\x1a"
       "3"},
      // The letter T with comma below is 1A 02 in UTF-16LE: a character, not a Ctrl-Z.
      {"a 0x1A byte inside a UTF-16 character is part of it", windows_numbers,
       test::utf16le("\xc8\x9a"
                     "1"),
       "\xc8\x9a"
       "1"},
      {"a 0x1A byte of UTF-16 big-endian is part of a character", windows_numbers,
       test::utf16be("\xc8\x9a"
                     "1"),
       "\xc8\x9a"
       "1"},
      {"names in UTF-16 without a mark, as cmd /u writes them", names,
       std::string("a\0.\0t\0x\0t\0", 10), "a.txt"},
      {"bytes as names take no guess from one ASCII byte", names, "ab", "ab"},
      // cmd /u's UTF-16 is told by its first unit, whatever its letter.
      {"cmd /u with a Romanian first letter", names,
       test::utf16le("\xc8\x99"
                     "coal\xc4\x83 b")
           .substr(2),
       "\xc8\x99"
       "coal\xc4\x83 b"},
      {"cmd /u beginning with a blank", names, std::string(" \0a\0", 4), " a"},
      // The edges of the first units cmd /u may begin with: U+0001 to U+08FF.
      {"cmd /u with a first unit U+01xx", names,
       test::utf16le("\xc4\x83"
                     "b")
           .substr(2),
       "\xc4\x83"
       "b"},
      {"cmd /u with a first unit U+08xx", names,
       test::utf16le("\xe0\xa2\xa0"
                     "b")
           .substr(2),
       "\xe0\xa2\xa0"
       "b"},
      {"bytes: a blank after the first byte", names, "a\nb", "a\nb"},
      {"bytes: a tab after the first byte", names, "a\tb", "a\tb"},
      {"bytes: a NUL first", names, std::string("\0a", 2), std::string("\0a", 2)},
      {"bytes: two NULs first", names, std::string("\0\0a", 3), std::string("\0\0a", 3)},
      // Where nothing writes UTF-16 without a mark, a NUL is a NUL, for the name to refuse.
      {"POSIX names are never UTF-16 without a mark", posix_names, std::string("a\0b\0c\0", 6),
       std::string("a\0b\0c\0", 6)},
      {"numbers are never UTF-16 without a mark", numbers, std::string("a\0b\0", 4),
       std::string("a\0b\0", 4)},
      {"names keep a 0x1A byte", names,
       "c\x1a"
       "d",
       "c\x1a"
       "d"},
  };
}

class Decoding : public testing::TestWithParam<Row> {};

TEST_P(Decoding, GivesTheTextTheRulesMake) {
  const Row& r = GetParam();
  for (const std::vector<std::size_t>& pieces : harness::splits) {
    text::Source source(harness::given(r.bytes, pieces), 4, r.rules);
    std::string got;
    std::size_t first_mark = 0;
    for (bool first = true;; first = false) {
      std::string chunk(64, '\0');
      std::size_t mark = 0;
      const os::Result<std::size_t> n = source.read(chunk.data(), 4, mark);
      ASSERT_TRUE(n.ok());
      if (first) first_mark = mark;
      if (n.value == 0) break;
      got += chunk.substr(0, n.value);
    }
    EXPECT_EQ(got, r.text) << testing::PrintToString(pieces);
    EXPECT_EQ(first_mark, r.mark) << testing::PrintToString(pieces);
  }
}

// A read gives what its word says: the first, up to `raw` bytes whatever was asked; then at
// most what was asked of bytes; UTF-16 whole characters. What was found is known only after it.
TEST(Decoding, EachReadGivesWhatItsContractSays) {
  struct Case {
    std::string bytes;
    std::size_t size;                // asked of each read
    std::vector<std::size_t> reads;  // what each gives, to the end
    bool utf8;
  };
  const std::vector<Case> cases = {
      {"12345678", 3, {4, 3, 1, 0}, true},
      {"12345678", 6, {4, 4, 0}, true},
      {"\xff\xfe" + std::string("1\0"
                                "2\0"
                                "3\0",
                                6),
       1,
       {1, 2, 0},
       false},
  };
  for (const Case& c : cases) {
    text::Source source(harness::given(c.bytes, {}), 4, text::Rules::numbers(false));
    EXPECT_FALSE(source.utf8() || source.utf16()) << "known before the first read";
    std::vector<std::size_t> reads;
    for (std::size_t n = 1; n != 0 && reads.size() < 10;) {
      std::string to(std::max(c.size, text::utf8_room(4)), '\0');
      std::size_t mark = 0;
      n = source.read(to.data(), c.size, mark).value;
      reads.push_back(n);
    }
    EXPECT_EQ(reads, c.reads) << testing::PrintToString(c.bytes);
    EXPECT_EQ(source.utf8(), c.utf8);
    EXPECT_EQ(source.utf16(), !c.utf8);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, Decoding, testing::ValuesIn(rows()), test::row_name);

// A marked byte is three bytes that UTF-8 never holds, and gives back the byte it marks.
TEST(RawBytes, AreMarkedOutsideUtf8AndReadBackWhole) {
  for (unsigned b = 0; b < 256; ++b) {
    const std::string marked = raw(static_cast<unsigned char>(b));
    for (const char c : marked) EXPECT_TRUE(text::is_raw(c)) << b;
    EXPECT_TRUE(text::holds_raw("a" + marked + "b"));
    EXPECT_EQ(text::raw_byte(marked.data()), b);
  }
  // The highest byte of any UTF-8 is F4: nothing of valid text is taken for a mark.
  EXPECT_FALSE(text::holds_raw("\xf4\x8f\xbf\xbf \xc8\x9b x"));
}

}  // namespace text_test

namespace text_test {

// Text typed at a terminal, by its locale: in BIG5 a letter may end in 0x5C, a backslash to a
// grammar of bytes, or in other ASCII (0x40 `@`) that no grammar reads; in UTF-8 no letter holds
// ASCII. A byte that makes no letter, a letter cut short by the end and a C1 control character
// (in Latin-2 too, where it is one byte) are no text of a name.
TEST(TypedText, WhatMakesATypedLineNoNamesIsToldAtItsByte) {
  struct Case {
    std::string locale;
    std::string bytes;
    std::string taken;  // for each byte: '.' taken, else the fault (T not text, C control,
                        // A ASCII in a letter); then '|' and the fault at the end, if any
  };
  // The locales beside C.UTF-8 are made here, where the locales' sources are (Debian: locales);
  // a row whose locale cannot be made is left out, and the test says so at its end.
  const test::TempDir dir;
  for (const std::string made : {"zh_TW.BIG5", "ro_RO.ISO-8859-2"}) {
    const std::string charmap = made.substr(made.find('.') + 1);
    // One that fails is told below, where its rows are left out.
    const int status = std::system(("localedef -i " + made.substr(0, made.find('.')) + " -f " +
                                    charmap + " '" + (dir / made).string() + "' >/dev/null 2>&1")
                                       .c_str());
    (void)status;
  }
  test::set_env("LOCPATH", dir.path().string().c_str());
  const std::vector<Case> cases = {
      {"zh_TW.BIG5", "\xa5\x5c", ".A"},  // 功: its second byte a backslash
      {"zh_TW.BIG5",
       "\xa5\x5c"
       "a",
       ".A."},                                         // and the next letter is one again
      {"zh_TW.BIG5", "\xa4\x40 a\\b'\"", "........"},  // 一 ends in `@`; ASCII as itself
      {"C.UTF-8", "\xc8\x99\\", "..."},                // ș, then a backslash
      {"C.UTF-8", "\xc8\x5c", ".T"},                   // no letter
      {"C.UTF-8",
       "\xff"
       "a",
       "T."},                        // a byte that begins none
      {"C.UTF-8", "a\xc8", "..|T"},  // a letter cut short by the end
      // The C1 controls' edges, and the characters beside them (DEL, Backspace's key).
      {"C.UTF-8", "\x7f\xc2\x80\xc2\x9f\xc2\xa0", "..C.C.."},
      // In Latin-2 a byte is a character: 0x88 is U+0088, 0xBA is s with a cedilla.
      {"ro_RO.ISO-8859-2", "\x88\xba", "C."},
  };
  std::string missing;
  for (const auto& [locale, bytes, taken] : cases) {
    if (std::setlocale(LC_CTYPE, locale.c_str()) == nullptr) {  // none at all on Windows
      if (missing.find(locale) == std::string::npos) missing += " " + locale;
      continue;
    }
    text::TypedText text;
    std::string got;
    const auto mark = [](os::Code fault) {
      return fault == 0                     ? '.'
             : fault == os::not_text        ? 'T'
             : fault == os::control_typed   ? 'C'
             : fault == os::ascii_in_letter ? 'A'
                                            : '?';
    };
    for (const char c : bytes) got += mark(text.take(c));
    if (const os::Code end = text.end(); end != 0) got += std::string("|") + mark(end);
    EXPECT_EQ(got, taken) << locale << ": " << testing::PrintToString(bytes);
  }
  (void)std::setlocale(LC_CTYPE, "C");
  test::set_env("LOCPATH", nullptr);
  if (!missing.empty()) GTEST_SKIP() << "not made here (Debian: locales):" << missing;
}

}  // namespace text_test
