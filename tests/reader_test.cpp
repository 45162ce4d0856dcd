// The number reader: bytes of a file -> the numbers it yields, or the error with line and column.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "counted_new.hpp"
#include "harness.hpp"
#include "memory_files.hpp"
#include "plain.hpp"
#include "rows.hpp"
#include "support.hpp"

namespace reader_test {

using interclasare::Reader;

struct Case {
  std::string bytes;
  std::vector<interclasare::Value> numbers;  // read before the end or the error
  std::string error;                         // after the file name; empty when the file is valid
};

// Rows about one thing, named for it.
struct Group {
  std::string name;
  std::vector<Case> rows;
};

const std::string bom = "\xEF\xBB\xBF";
const std::string not_a_number = ": se astepta un numar, s-a gasit ";
const std::string no_mark = "; fisierul pare text UTF-16 fara marca de ordine a octetilor (BOM)";
using interclasare::value_max;
using interclasare::value_min;
const std::string out_of_range = ": numar in afara intervalului " + std::to_string(value_min) +
                                 ".." + std::to_string(value_max) + ": ";

std::string unsorted(const std::string& number, const std::string& before) {
  return ": " + number + " este mai mic decat numarul dinaintea lui, " + before +
         ": fisierul nu este sortat";
}

using test::utf16be;
using test::utf16le;

// The range's ends, spelled from the type, and one past them: what the type's width decides.
std::vector<Case> limit_rows() {
  const std::string min = std::to_string(value_min);
  const std::string max = std::to_string(value_max);
  const std::string magnitude = min.substr(1);
  const std::string past_max = std::to_string(interclasare::magnitude_max + 1);
  const std::string past_min = "-" + std::to_string(interclasare::magnitude_max + 2);
  const std::string nines(interclasare::value_digits, '9');
  const std::string zeros(interclasare::value_digits - 2, '0');
  const auto column = [](std::size_t c) { return ":1:" + std::to_string(c); };
  // A word as messages quote it: its first 20 bytes.
  const auto cut = [](const std::string& w) {
    return w.size() <= 20 ? w : w.substr(0, 20) + "...";
  };
  return {
      {min + ' ' + max, {value_min, value_max}, ""},
      {min + "\r\n" + std::to_string(value_min + 1) + ' ' + std::to_string(value_max - 1) + " +" +
           max + '\n',
       {value_min, value_min + 1, value_max - 1, value_max},
       ""},
      // Leading zeros and signs are not digits of the number.
      {"-0000000000" + magnitude + " +0000000000" + max, {value_min, value_max}, ""},
      {zeros + "12 " + zeros + "13\n", {12, 13}, ""},
      {max + ' ' + min, {value_max}, column(max.size() + 2) + unsorted(min, max)},
      // One past either end, quoted as written; a sign and leading zeros included.
      {past_max, {}, column(1) + out_of_range + cut(past_max)},
      {past_min, {}, column(1) + out_of_range + cut(past_min)},
      {"+" + past_max + '\n', {}, column(1) + out_of_range + cut("+" + past_max)},
      {"-0" + past_min.substr(1) + ' ',
       {},
       column(1) + out_of_range + cut("-0" + past_min.substr(1))},
      {"1\n\n " + past_min + " 5", {1}, ":3:2" + out_of_range + cut(past_min)},
      // After the first number, where the short path reads, past either end behind zeros.
      {"1 +00" + past_max + '\n', {1}, column(3) + out_of_range + cut("+00" + past_max)},
      {"1 -0" + past_min.substr(1) + ' ',
       {1},
       column(3) + out_of_range + cut("-0" + past_min.substr(1))},
      {nines, {}, column(1) + out_of_range + cut(nines)},
      {"+00" + nines + '9', {}, column(1) + out_of_range + cut("+00" + nines + '9')},
      {min + '0', {}, column(1) + out_of_range + cut(min + '0')},
      // As many digits as the longest number, then a byte that is none: not a number. One digit
      // more was already past the range.
      {nines + 'x', {}, column(1) + not_a_number + '"' + cut(nines + 'x') + '"'},
      {past_max + 'x', {}, column(1) + not_a_number + '"' + cut(past_max + 'x') + '"'},
      {nines + "9x", {}, column(1) + out_of_range + cut(nines + "9x")},
      {"-0000" + nines + "9x", {}, column(1) + out_of_range + cut("-0000" + nines + "9x")},
  };
}

const std::vector<Group> groups = {
    {"Limits", limit_rows()},
    {"Valid",
     {
         // Valid files.
         {"", {}, ""},
         {" \t\n\r\v\f \n\n", {}, ""},
         {"1 2 3", {1, 2, 3}, ""},
         {"\n\n  -7\t\t\n8\r\n\v\f42\n", {-7, 8, 42}, ""},
         {"-0 +0 -00 +7 007", {0, 0, 0, 7, 7}, ""},
         // After the first number, where the short path reads: a minus before zeros, zeros alone,
         // zeros before a number that has zeros of its own.
         {"-7 -0005 -00 -0 +000 0003 01011000 +000100000001\n",
          {-7, -5, 0, 0, 0, 3, 1011000, 100000001},
          ""},
         // Eight digits after zeros, with more or none after them, and a minus to the range's end.
         {"-2147483648 -02147483648 -0012345678 -001234567 0012345678\n",
          {value_min, value_min, -12345678, -1234567, 12345678},
          ""},
         {"5 5 -0 0", {5, 5}, ":1:5" + unsorted("0", "5")},
         {"1\r2\r3\r", {1, 2, 3}, ""},
         // Runs of whitespace: aligned columns, blank lines, a blank before a line end.
         {"1  2\t\t3 \n 4\r\n\r\n5\n\n   6 \r\n", {1, 2, 3, 4, 5, 6}, ""},
         {"0" + std::string(3000, '0') + "5", {5}, ""},
     }},
    {"Unsorted",
     {
         // Each input must be in order: the first number below the one before it is the error.
         {"1 10 2 3", {1, 10}, ":1:6" + unsorted("2", "10")},
         {"-1\n-2", {-1}, ":2:1" + unsorted("-2", "-1")},
         // Named at its own line, before the line end after it is counted.
         {"30\n20\n", {30}, ":2:1" + unsorted("20", "30")},
         {"30\r\n-20\r\n", {30}, ":2:1" + unsorted("-20", "30")},
         {"30 20 ", {30}, ":1:4" + unsorted("20", "30")},
         // A CR alone ends a line, after the first number as after the others; so do runs.
         {"1\r30\r20\r", {1, 30}, ":3:1" + unsorted("20", "30")},
         {"5 \t \n\r\n  3", {5}, ":3:3" + unsorted("3", "5")},
     }},
    {"LineEnds",
     {
         // Lines end with LF, CR LF or CR alone, for the line of an error.
         {"1\r2\r 1", {1, 2}, ":3:2" + unsorted("1", "2")},
         {"1\r\n2\r\n\r\nx", {1, 2}, ":4:1" + not_a_number + "\"x\""},
         {"1\n\r2\rx", {1, 2}, ":4:1" + not_a_number + "\"x\""},
         // After a number that is not the file's first, which the short path reads.
         {"1 2\r3\n4\nx", {1, 2, 3, 4}, ":4:1" + not_a_number + "\"x\""},
     }},
    {"Utf16",
     {
         // UTF-16 with its byte order mark: the same rules, positions in characters, and anything
         // but ASCII quoted in UTF-8.
         {utf16le("1\r\n2\r\n 3"), {1, 2, 3}, ""},
         {utf16be("-7 +8\r\n9"), {-7, 8, 9}, ""},
         {utf16le("1\r\n 0"), {1}, ":2:2" + unsorted("0", "1")},
         {utf16be("1 2x"), {1}, ":1:3" + not_a_number + "\"2x\""},
         {"\xFE\xFF" + std::string("\0"
                                   "1\0 \x01\x03",
                                   6),
          {1},
          ":1:3" + not_a_number + "\"\xc4\x83\""},
         {"\xFF\xFE" + std::string("=\xD8\x00\xDE", 4),
          {},
          ":1:1" + not_a_number + "\"\xf0\x9f\x98\x80\""},
         {"\xFF\xFE" + std::string("\x00\xDC"
                                   "5\0",
                                   4),
          {},
          ":1:1" + not_a_number + "\"\\x00\\xdc5\""},
         {utf16le("4 ") + std::string("\x00\xD8", 2),
          {4},
          ":1:3" + not_a_number + "\"\\x00\\xd8\""},
         {utf16be("4 5") + std::string(1, '\0'), {4}, ":1:3" + not_a_number + "\"5\\x00\""},
         {utf16le(""), {}, ""},
     }},
    {"Utf16FullBlock",
     {
         // A block of characters three bytes long each, which decode to the most a block can hold.
         {utf16le("1 ") +
              [] {
                std::string euros;
                for (int i = 0; i < 30000; ++i) euros += "\xac\x20";
                return euros;
              }(),
          {1},
          // Six whole euro signs fill 18 of the quote's 20 bytes; the seventh is left out whole.
          ":1:3" + not_a_number + "\"\u20ac\u20ac\u20ac\u20ac\u20ac\u20ac...\""},
     }},
    {"Surrogates",
     {
         // Surrogates: the last before them, the first after, and each kind without its pair (a low
         // one alone, a high one before a high one, before a non-surrogate and at the end), quoted
         // as
         // the bytes the file holds, never as a replacement character it does not.
         {"\xFF\xFE" + std::string("\xff\xd7\x00\xdc\x00\xdc\x00\xd8\x00\xe0\x00\xd8\xff\xdb", 14),
          {},
          ":1:1" + not_a_number + "\"\\xed\\x9f\\xbf\\x00\\xdc\\x00\\xdc\\x00...\""},
         {"\xFF\xFE" + std::string("\xff\xdf", 2), {}, ":1:1" + not_a_number + "\"\\xff\\xdf\""},
     }},
    {"PairSplitAtFirstRead",
     {
         // A pair split between the first two reads of the default block: the first read takes
         // 43 690 bytes, the mark and 21 844 units, the last of them the pair's first half.
         {utf16le("1 " + std::string(21841, ' ') + "\xf0\x9f\x98\x80"),
          {1},
          ":1:21844" + not_a_number + "\"\xf0\x9f\x98\x80\""},
     }},
    {"PairThenLongWord",
     {
         // A pair, then more of its word than one read of the smallest blocks holds.
         {"\xFF\xFE" + std::string("\x3d\xd8\x00\xde", 4) + utf16le("AAAA").substr(2),
          {},
          ":1:1" + not_a_number + "\"\xf0\x9f\x98\x80" + "AAAA\""},
     }},
    {"Utf8Edges",
     {
         // Each edge of UTF-8's forms, in one word: U+007F, U+0080, U+07FF, U+0800, U+FFFF, U+10000
         // and U+10FFFF, the last two as surrogate pairs.
         {"\xFF\xFE" +
              std::string(
                  "\x7f\x00\x80\x00\xff\x07\x00\x08\xff\xff\x00\xd8\x00\xdc\xff\xdb\xff\xdf", 18),
          {},
          // Shown as they are but for the controls (U+007F, U+0080) and the two noncharacters.
          ":1:1" + not_a_number +
              "\"\\x7f\\xc2\\x80\u07ff\u0800\\xef\\xbf\\xbf\U00010000\\xf4\\x8f\\xbf\\xbf\""},
         {"\xFF\xFE" + bom, {}, ":1:1" + not_a_number + "\"\ubbef\\xbf\""},
         {bom + "5\n6", {5, 6}, ""},
         {bom, {}, ""},
     }},
    {"NotANumber",
     {
         // A word that is not a number as a whole: refused at its first byte, quoted as written.
         {"abc", {}, ":1:1" + not_a_number + "\"abc\""},
         {"1\n  -\n", {1}, ":2:3" + not_a_number + "\"-\""},
         {"1 -", {1}, ":1:3" + not_a_number + "\"-\""},
         {"+-5", {}, ":1:1" + not_a_number + "\"+-5\""},
         {"--1", {}, ":1:1" + not_a_number + "\"--1\""},
         {"- 5", {}, ":1:1" + not_a_number + "\"-\""},
         {"12abc 4", {}, ":1:1" + not_a_number + "\"12abc\""},
         {"1 1-2 3", {1}, ":1:3" + not_a_number + "\"1-2\""},
         {"2024-05-17", {}, ":1:1" + not_a_number + "\"2024-05-17\""},
         {"1.5", {}, ":1:1" + not_a_number + "\"1.5\""},
         {"0x10", {}, ":1:1" + not_a_number + "\"0x10\""},
         // The bytes just past the digits, first and later in a word, after a first number.
         {"1 :5\n", {1}, ":1:3" + not_a_number + "\":5\""},
         {"1 5:\n", {1}, ":1:3" + not_a_number + "\"5:\""},
         {"1 /5\n", {1}, ":1:3" + not_a_number + "\"/5\""},
     }},
    {"QuotedSafely",
     {
         // A backslash is escaped in a quote, so that it cannot pass for an escape; "~" is
         // printable.
         {"a\\b", {}, ":1:1" + not_a_number + "\"a\\x5cb\""},
         {"~ 1", {}, ":1:1" + not_a_number + "\"~\""},
         {"\x7f", {}, ":1:1" + not_a_number + "\"\\x7f\""},
         {"!", {}, ":1:1" + not_a_number + "\"!\""},
         {"1,2", {}, ":1:1" + not_a_number + "\"1,2\""},
         {"5+", {}, ":1:1" + not_a_number + "\"5+\""},
         {std::string("7 \0 8", 5), {7}, ":1:3" + not_a_number + "\"\\x00\""},
         // UTF-16 without its mark, as some editors write it: the bytes between the letters
         // are NULs, and the message says what the file looks like.
         {std::string("1\0\n\0"
                      "2\0",
                      6),
          {},
          ":1:1" + not_a_number + "\"1\\x00\"" + no_mark},
         {std::string("\0"
                      "1\0\n",
                      4),
          {},
          ":1:1" + not_a_number + "\"\\x001\\x00\"" + no_mark},
         {std::string("\0"
                      "1\0"
                      "2\0 3",
                      7),
          {},
          ":1:1" + not_a_number + "\"\\x001\\x002\\x00\"" + no_mark},
         {std::string("\x7f\0", 2), {}, ":1:1" + not_a_number + "\"\\x7f\\x00\"" + no_mark},
         // Judged on what the quote shows and one byte more, whatever follows.
         {[] {
            std::string w;
            for (int i = 0; i < 10; ++i) w += std::string("1\0", 2);
            return w + "1x";
          }(),
          {},
          ":1:1" + not_a_number + "\"" +
              [] {
                std::string q;
                for (int i = 0; i < 10; ++i) q += "1\\x00";
                return q;
              }() +
              "...\"" + no_mark},
         // Not so: NULs side by side, or a byte past ASCII between them.
         {std::string("7 \0\0 8", 6), {7}, ":1:3" + not_a_number + "\"\\x00\\x00\""},
         {std::string("\x80\0", 2), {}, ":1:1" + not_a_number + "\"\\x80\\x00\""},
         {"1 " + bom + "2", {1}, ":1:3" + not_a_number + "\"\\xef\\xbb\\xbf2\""},
         {bom + "\n x", {}, ":2:2" + not_a_number + "\"x\""},
         {"\xEF\xBB"
          "1",
          {},
          ":1:1" + not_a_number + "\"\\xef\\xbb1\""},
         {"1\n" + std::string(30, 'a'),
          {1},
          ":2:1" + not_a_number + "\"" + std::string(20, 'a') + "...\""},
         // Letters are shown as a name shows them, as they are; what could pass for something
         // else, a character that shows nothing, as \xHH.
         {"1 \u021a 3", {1}, ":1:3" + not_a_number + "\"\u021a\""},
         {"1 2\u200b3", {1}, ":1:3" + not_a_number + "\"2\\xe2\\x80\\x8b3\""},
         {"\xc8", {}, ":1:1" + not_a_number + "\"\\xc8\""},
         // A letter that the quote's 20 bytes would cut is left out whole.
         {std::string(19, 'a') + "\u0103b",
          {},
          ":1:1" + not_a_number + "\"" + std::string(19, 'a') + "...\""},
         {std::string(18, 'a') + "\u0103b",
          {},
          ":1:1" + not_a_number + "\"" + std::string(18, 'a') + "\u0103...\""},
         {std::string(17, 'a') + "\U0001f600",
          {},
          ":1:1" + not_a_number + "\"" + std::string(17, 'a') + "...\""},
         // Begun at the quote's last byte, a four-byte letter is still kept whole to be judged.
         {std::string(19, 'a') + "\U0001f600",
          {},
          ":1:1" + not_a_number + "\"" + std::string(19, 'a') + "...\""},
     }},
    {"FirstTellingByte",
     {
         // Known bad at its first byte that cannot go on a number, or at its first significant
         // digit past the longest number's: the first of the two says why.
         {"12345678901234567890x", {}, ":1:1" + out_of_range + "12345678901234567890..."},
     }},
    {"BytesAtTheEdges",
     {
         // The bytes just outside whitespace (\t..\r and blank) and the digits ('0'..'9').
         {"1\x08"
          "2",
          {},
          ":1:1" + not_a_number + "\"1\\x082\""},
         {"1\x0e"
          "2",
          {},
          ":1:1" + not_a_number + "\"1\\x0e2\""},
         {"1\x1f"
          "2",
          {},
          ":1:1" + not_a_number + "\"1\\x1f2\""},
         {"1/ 2", {}, ":1:1" + not_a_number + "\"1/\""},
         {"1: 2", {}, ":1:1" + not_a_number + "\"1:\""},
         {"+1:", {}, ":1:1" + not_a_number + "\"+1:\""},
         {"123456789: 2", {}, ":1:1" + not_a_number + "\"123456789:\""},
         {"123456789/", {}, ":1:1" + not_a_number + "\"123456789/\""},
     }},
    {"OutOfRange",
     {
         {std::string(40, '9'), {}, ":1:1" + out_of_range + std::string(20, '9') + "..."},
     }},
    {"TwentyDigits",
     {
         // Twenty digits: quoted whole; one value wraps a 64-bit word to a small number.
         {std::string(20, '9'), {}, ":1:1" + out_of_range + std::string(20, '9')},
         {"18446744073709551617", {}, ":1:1" + out_of_range + "18446744073709551617"},
         {"-18446744073709551617 ", {}, ":1:1" + out_of_range + "-1844674407370955161..."},
     }},
};

// One row at one block size: small blocks make numbers, signs, line ends and the byte order
// mark straddle refills.
struct Param {
  std::string name;
  const Case* row;
  std::size_t block;
  bool ctrl_z_ends;
};

// How test listings show a row: by its name alone.
void PrintTo(const Param& p, std::ostream* os) { *os << p.name; }

std::vector<Param> params(const std::vector<Group>& table, bool ctrl_z_ends) {
  std::vector<Param> all;
  for (const Group& g : table) {
    for (std::size_t i = 0; i < g.rows.size(); ++i) {
      for (const std::size_t block :
           {std::size_t{3}, std::size_t{4}, std::size_t{7}, Reader::default_block}) {
        all.push_back({g.name + '_' + std::to_string(i) + "_block" + std::to_string(block),
                       &g.rows[i], block, ctrl_z_ends});
      }
    }
  }
  return all;
}

class ReaderTest : public testing::TestWithParam<Param> {};

TEST_P(ReaderTest, YieldsNumbersOrPinpointsTheBadToken) {
  const Case& c = *GetParam().row;
  for (const std::vector<std::size_t>& pieces : harness::splits) {
    const model::Parsed got =
        harness::read_bytes(c.bytes, pieces, GetParam().block, GetParam().ctrl_z_ends);
    EXPECT_EQ(got.numbers, c.numbers) << testing::PrintToString(pieces);
    EXPECT_EQ(got.error, c.error.empty() ? "" : "in" + c.error) << testing::PrintToString(pieces);
  }
}

// The same bytes under either rule of Ctrl-Z, whichever this system's own is.
const std::string after_ctrl_z = ": Ctrl-Z (0x1A) incheie textul, dar dupa el urmeaza alt text";
const std::vector<Group> ctrl_z_groups = {
    {"CtrlZEnds",
     {
         {"1 2 3\x1a", {1, 2, 3}, ""},
         {"\x1a", {}, ""},
         {"\x1a\x1a \r\n\x1a\n \t", {}, ""},
         {bom + "4\x1a", {4}, ""},
         {utf16le("1\r\n\x1a\r\n"), {1}, ""},
     }},
    // Anything after the Ctrl-Z would be lost unseen, as `copy /b` appending to a file that
    // ends in one leaves it: the Ctrl-Z is the error, at its place.
    {"CtrlZBeforeText",
     {
         {"1\r\n2\r\n\x1a"
          "3\r\n",
          {1, 2},
          ":3:1" + after_ctrl_z},
         {"1 2\x1a\n\n  x", {1, 2}, ":1:4" + after_ctrl_z},
         {"\x1a\x1a\n\x1a-", {}, ":1:1" + after_ctrl_z},
         {"7\r\x1a\n8", {7}, ":2:1" + after_ctrl_z},
         {bom + "\x1a"
                "1",
          {},
          ":1:1" + after_ctrl_z},
         {utf16be("5 \x1a"
                  "6"),
          {5},
          ":1:3" + after_ctrl_z},
         // A bad word before it is the error, as it comes first.
         {"1 y\x1a"
          "2",
          {1},
          ":1:3" + not_a_number + "\"y\""},
     }},
    // In UTF-16 the letter T with comma below is 1A 02: half a letter, never a Ctrl-Z.
    {"CtrlZHalfALetter",
     {
         {utf16le("1\r\n\xc8\x9a\r\n"), {1}, ":2:1" + not_a_number + "\"\u021a\""},
         {utf16be("\xc8\x9a"), {}, ":1:1" + not_a_number + "\"\u021a\""},
     }},
};
const std::vector<Group> byte_groups = {
    {"CtrlZIsAByte",
     {
         {"1 2 3\x1a", {1, 2}, ":1:5" + not_a_number + "\"3\\x1a\""},
         {"1\n\x1a", {1}, ":2:1" + not_a_number + "\"\\x1a\""},
     }},
};

INSTANTIATE_TEST_SUITE_P(Rows, ReaderTest,
                         testing::ValuesIn(params(groups, interclasare::os::ctrl_z_ends_text)),
                         test::row_name);
INSTANTIATE_TEST_SUITE_P(CtrlZEnds, ReaderTest, testing::ValuesIn(params(ctrl_z_groups, true)),
                         test::row_name);
INSTANTIATE_TEST_SUITE_P(CtrlZIsAByte, ReaderTest, testing::ValuesIn(params(byte_groups, false)),
                         test::row_name);

// The short path's eight digits at once: how many lead the text, led by 1 to 9, and their value.
struct DigitsRow {
  std::string text;  // eight bytes are read: the rest are zeros
  unsigned count;
  std::uint64_t value;
};

void PrintTo(const DigitsRow& row, std::ostream* os) { *os << '"' << row.text << '"'; }

class PlainDigits : public testing::TestWithParam<DigitsRow> {};

TEST_P(PlainDigits, CountsAndConvertsTheLeadingDigits) {
  const DigitsRow& row = GetParam();
  std::string bytes = row.text;
  bytes.resize(8, '\0');
  unsigned count = 99;
  const std::uint64_t value = interclasare::plain::digits(bytes.data(), count);
  EXPECT_EQ(count, row.count);
  EXPECT_EQ(value, row.value);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PlainDigits,
    testing::Values(DigitsRow{"12345678", 8, 12345678}, DigitsRow{"99999999", 8, 99999999},
                    DigitsRow{"10000000", 8, 10000000}, DigitsRow{"1", 1, 1}, DigitsRow{"9 ", 1, 9},
                    DigitsRow{"1234567\n", 7, 1234567}, DigitsRow{"5:", 1, 5},
                    DigitsRow{"5/", 1, 5}, DigitsRow{"1\xB9", 1, 1}, DigitsRow{"0", 0, 0},
                    DigitsRow{"07", 0, 0}, DigitsRow{":5", 0, 0}, DigitsRow{"/5", 0, 0},
                    DigitsRow{"-5", 0, 0}, DigitsRow{"\xB1", 0, 0}),
    test::row_name);

// Words longer than a string keeps in itself, each across several blocks, read a byte at a time:
// no number of any form allocates.
TEST(Reader, NoNumberAllocatesHoweverItRunsAcrossBlocks) {
  const std::string zeros(30, '0');
  const std::string bytes =
      "-" + zeros + "5\n+" + zeros + ' ' + zeros + "7\t" + zeros + "8\r\n+" + zeros + "9";
  Reader reader("in", harness::given(bytes, {1}), 3, harness::rules(false));
  std::vector<interclasare::Value> got;
  got.reserve(5);
  const std::size_t before = test::allocations();
  for (interclasare::Number nr; reader.next(nr);) got.push_back(nr.value);
  EXPECT_EQ(test::allocations(), before);
  EXPECT_EQ(got, (std::vector<interclasare::Value>{-5, 0, 7, 8, 9}));
}

// Ctrl-Z typed at a keyboard ends what is typed with the rest of its line, as `copy con` takes it:
// the lines after it are never read. In a file, what follows it is still an error.
TEST(Reader, CtrlZEndsWhatIsTypedWithItsLine) {
  struct Row {
    std::string keys;
    bool typed;  // at a keyboard, or in a file
    std::vector<interclasare::Value> numbers;
    std::string error;
  };
  const std::string after = ": Ctrl-Z (0x1A) incheie textul, dar dupa el urmeaza alt text";
  const std::vector<Row> rows = {
      {"1\r\n3\r\n\x1a\r\n5\r\n", true, {1, 3}, ""},
      {"1\r\n3\x1a\r\nx\r\n", true, {1, 3}, ""},
      {"1\r\n \x1a\x1a \r\n\x1a\r\n", true, {1}, ""},
      {"1\r\n\x1a 5\r\n", true, {1}, "CON:2:1" + after},
      {"1\r\n3\r\n\x1a\r\n5\r\n", false, {1, 3}, "CON:3:1" + after},
  };
  for (const Row& row : rows) {
    memory::Files files({{"CON", row.keys}}, row.typed ? "CON" : "");
    Reader reader(files, interclasare::os::name("CON"), Reader::default_block,
                  harness::rules(true));
    std::vector<interclasare::Value> got;
    std::string error;
    try {
      for (interclasare::Number nr; reader.next(nr);) got.push_back(nr.value);
      // The end stays the end: nothing more is read.
      interclasare::Number nr;
      EXPECT_FALSE(reader.next(nr)) << testing::PrintToString(row.keys);
    } catch (const interclasare::Error& e) {
      error = e.what();
    }
    EXPECT_EQ(got, row.numbers) << testing::PrintToString(row.keys);
    EXPECT_EQ(error, row.error) << testing::PrintToString(row.keys);
  }
}

TEST(Reader, RefusesWhatCannotBeOpenedOrRead) {
  const test::TempDir dir;
  const std::string missing = (dir / "lipsa.txt").string();
  const std::string folder = dir.path().string();
  EXPECT_EQ(harness::read_all(missing, Reader::default_block).error,
            missing + ": nu exista un astfel de fisier sau director");
  EXPECT_EQ(harness::read_all(folder, Reader::default_block).error, folder + ": este un director");
}

}  // namespace reader_test
