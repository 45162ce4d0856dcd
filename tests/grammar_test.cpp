// The grammars of a name, in the test process on every system: characters in, words out.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "grammar.hpp"
#include "rows.hpp"
#include "support.hpp"

namespace grammar_test {

using interclasare::grammar::Kind;
using interclasare::grammar::Line;
using interclasare::grammar::Word;
using End = Word::End;

struct Row {
  std::string what;
  Kind kind;
  std::string input;
  std::vector<std::string> words;  // read in turn, until the input ends
  End last = End::input;           // how the reading ended after them
  std::size_t max = 100;           // bytes of a word
};

void PrintTo(const Row& r, std::ostream* os) { *os << '"' << r.what << '"'; }

std::vector<Row> rows() {
  const std::string blanks(interclasare::grammar::blank_max, ' ');
  return {
      // Plain words: whitespace separates, nothing else is special.
      {"words split at every kind of whitespace",
       Kind::words,
       " a.txt\tb.txt\r\nc d\v\fe\n",
       {"a.txt", "b.txt", "c", "d", "e"}},
      {"words keep quotes and backslashes",
       Kind::words,
       "\"a b\" c\\ d 'e'",
       {"\"a", "b\"", "c\\", "d", "'e'"}},
      {"a word runs to the end of the input", Kind::words, "a.txt", {"a.txt"}},
      {"nothing but whitespace is no word", Kind::words, " \n\t ", {}},
      {"a word stops after a NUL",
       Kind::words,
       std::string("a\0b c", 5),
       {std::string("a\0", 2), "b", "c"}},
      {"a word stops one byte past the most",
       Kind::words,
       "abcdefgh",
       {"abcdefg", "h"},
       End::input,
       6},
      {"blank_max blanks, then a word", Kind::words, blanks + "a", {"a"}},
      {"one blank more than blank_max", Kind::words, blanks + " a", {}, End::blanks},
      // Windows' command line: quotes group blanks, a line end ends a name.
      {"a name between double quotes", Kind::windows, "\"a b.txt\" c", {"a b.txt", "c"}},
      {"a quoted stretch inside a name", Kind::windows, "x\"c d\".txt", {"xc d.txt"}},
      {"quotes in the middle of a path", Kind::windows, "d\\\"e f\"\\x.txt", {"d\\e f\\x.txt"}},
      {"an unclosed quote runs to the end of its line",
       Kind::windows,
       "\"a b.txt\nb.txt",
       {"a b.txt", "b.txt"}},
      {"a CR ends a quoted stretch too", Kind::windows, "\"a b\r\nc", {"a b", "c"}},
      {"an empty quoted name is a word", Kind::windows, "\"\" c", {"", "c"}},
      {"quotes alone at the end are an empty word", Kind::windows, "\"\"", {""}},
      {"a backslash is part of a Windows name", Kind::windows, "a\\ b", {"a\\", "b"}},
      // A shell's word: backslashes and quotes.
      // A NUL opens no quote and closes none: the name holding it is refused whole.
      {"a NUL is a character of a shell's word",
       Kind::shell,
       std::string("a\0b 'c\0d' e", 11),
       {std::string("a\0b", 3), std::string("c\0d", 3), "e"}},
      {"backslashes keep blanks in a name",
       Kind::shell,
       "fisier\\ cu\\ spatiu.txt b",
       {"fisier cu spatiu.txt", "b"}},
      {"single quotes keep everything", Kind::shell, "'a \\\" b' c", {"a \\\" b", "c"}},
      {"double quotes take \\\" and \\\\ only",
       Kind::shell,
       "\"a \\\" \\\\ \\x\"",
       {"a \" \\ \\x"}},
      {"quotes join stretches of one word", Kind::shell, "a'b c'\"d e\"f", {"ab cd ef"}},
      {"an empty quoted word is a word", Kind::shell, "'' b", {"", "b"}},
      {"a quote left open runs to the end of the line", Kind::shell, "'a b\nc", {"a b", "c"}},
      {"a backslash at the end stays", Kind::shell, "a\\", {"a\\"}},
      {"a backslash before a line end stays, and the line end ends the word",
       Kind::shell,
       "a\\\nb",
       {"a\\", "b"}},
      {"a backslash takes a quote", Kind::shell, "a\\'b \\\"c", {"a'b", "\"c"}},
      {"a shell word stops one byte past the most",
       Kind::shell,
       "abc\\ defgh",
       {"abc def", "gh"},
       End::input,
       6},
  };
}

class Grammar : public testing::TestWithParam<Row> {};

TEST_P(Grammar, ReadsTheWordsTyped) {
  const Row& r = GetParam();
  Line in(r.input);
  std::vector<std::string> got;
  Word w;
  for (;;) {
    w = interclasare::grammar::read(r.kind, in, r.max);
    if (w.end != End::word) break;
    got.push_back(w.text);
  }
  EXPECT_EQ(got, r.words);
  EXPECT_EQ(w.end, r.last);
}

INSTANTIATE_TEST_SUITE_P(Rows, Grammar, testing::ValuesIn(rows()), test::row_name);

// A word takes the character that ends it and nothing after: the next program reads on there.
TEST(Grammar, TakesNothingPastTheCharacterThatEndsAWord) {
  for (const Kind kind : {Kind::words, Kind::windows, Kind::shell}) {
    Line in("a.txt\nrest");
    const Word w = interclasare::grammar::read(kind, in, 100);
    EXPECT_EQ(w.text, "a.txt");
    EXPECT_EQ(w.after, '\n');
    EXPECT_EQ(in.used(), 6U);
  }
}

// A source that fails after its characters.
class Failing : public interclasare::grammar::Chars {
 public:
  explicit Failing(std::string text) : text_(std::move(text)) {}
  interclasare::os::Result<bool> next(char& c) override {
    if (pos_ == text_.size()) return {false, EIO};
    c = text_[pos_++];
    return {true, 0};
  }

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

TEST(Grammar, AReadThatFailsIsAFailureNotAWord) {
  for (const Kind kind : {Kind::words, Kind::windows, Kind::shell}) {
    for (const std::string text : {"", "  ", "ab", "a\\"}) {
      Failing in(text);
      const Word w = interclasare::grammar::read(kind, in, 100);
      EXPECT_EQ(w.end, End::failed) << text;
      EXPECT_EQ(w.error, EIO) << text;
    }
  }
}

struct Completion {
  std::string name;
  std::string typed;  // as completion writes it
};

// Completion writes a name so that the shell grammar reads it back whole, and looks up what
// was typed as that grammar reads it, blanks kept.
TEST(Grammar, CompletedNamesAreReadBackWhole) {
  const std::vector<Completion> names = {
      {"a b.txt", "a\\ b.txt"},
      {"it's \"x\"\\y", "it\\'s\\ \\\"x\\\"\\\\y"},
      {"tab\there", "tab\\\there"},
      {"ie\xc8\x99ire.txt", "ie\xc8\x99ire.txt"},
  };
  for (const auto& [name, typed] : names) {
    EXPECT_EQ(interclasare::grammar::escaped(name), typed);
    EXPECT_EQ(interclasare::grammar::unescaped(typed), name);
    Line in(typed);
    EXPECT_EQ(interclasare::grammar::read(Kind::shell, in, 100).text, name);
  }
  // What the editor hands over is a part of a word: blanks it took in are kept as they are.
  EXPECT_EQ(interclasare::grammar::unescaped("  a b "), "  a b ");
  EXPECT_EQ(interclasare::grammar::unescaped("'a b"), "a b");
}

struct Quoted {
  std::string typed;  // the word as typed so far
  std::string name;   // the one match
  std::string written;
};

// Inside a quote left open, completion writes the name in that quote and closes it, as a shell
// does; the word written reads back as the name. A `~` typed unquoted stays before the quote.
TEST(Grammar, CompletionInsideAQuoteWritesTheNameInItAndClosesIt) {
  const std::vector<Quoted> rows = {
      {"'re", "rezultat.txt", "'rezultat.txt'"},
      {"\"re", "re\"a\\b", "\"re\\\"a\\\\b\""},
      {"'q", "q'x", "'q'\\''x'"},
      {"x'a b", "xa b c", "'xa b c'"},
      {"q\\'", "q'x.txt", "q\\'x.txt"},
      {"'it''s", "its x", "'its x'"},
      {"~/'dir c", "~/dir cu spatiu", "~/'dir cu spatiu'"},
  };
  for (const auto& [typed, name, written] : rows) {
    EXPECT_EQ(interclasare::grammar::completed(typed, name, true), written) << typed;
    Line in(written);
    const Word w = interclasare::grammar::read(Kind::shell, in, 100);
    EXPECT_EQ(w.text, name) << written;
  }
  // Several matches: their common part leaves the quote open, for more to be typed.
  EXPECT_EQ(interclasare::grammar::completed("'re", "rez", false), "'rez");
}

// The word being completed begins where the grammar says: a blank inside quotes or escaped is
// in it, as a blank after a closed quote is not.
TEST(Grammar, TheWordCompletedBeginsAfterTheLastBlankOutsideQuotes) {
  const std::vector<std::pair<std::string, std::size_t>> rows = {
      {"", 0},
      {"a.txt", 0},
      {"a.txt ", 6},
      {"a.txt b.txt 'raport v", 12},
      {"a.txt \"sub dir/in", 6},
      {"x\\ y", 0},
      {"'a b' c", 6},
      {"'a b'c", 0},
      {"a\tb", 2},
      {"'a\nb", 3},  // a line end ends even a quoted word
      {"  ", 2},
  };
  for (const auto& [line, start] : rows) {
    EXPECT_EQ(interclasare::grammar::word_start(line), start) << line;
  }
}

// Completion is the grammar's inverse, whatever a file's name holds: over generated names and
// every state a word can be in when Tab is pressed, the line completion makes reads back as
// the names before it and exactly the name, or the name is not offered; and only a name the
// grammar has no way to write (a line end in it) is not.
TEST(Grammar, CompletionReadsBackAsExactlyTheNameOrOffersNone) {
  std::mt19937 random(35);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same names each run
  const std::string alphabet = std::string(" \t\n\r'\"\\~$*=ab/.") + "\xc8\x99\xff\x01";
  for (int round = 0; round < 4000; ++round) {
    std::string name;
    const auto size = 1 + random() % 12;
    for (std::uint32_t i = 0; i < size; ++i) {
      name += random() % 3 == 0 ? static_cast<char>(1 + random() % 255)
                                : alphabet.at(random() % alphabet.size());
    }
    if (random() % 8 == 0) name.insert(0, "~/");
    // What was typed of it: nothing, an open quote, a start escaped, a start in a quote.
    const std::string part = name.substr(0, random() % (name.size() + 1));
    const std::vector<std::string> states = {
        "",
        "'",
        "\"",
        interclasare::grammar::escaped(part),
        "'" + part.substr(0, part.find('\'')),
        "\"" + part.substr(0, part.find_first_of("\"\\")),
    };
    // A home typed unquoted, and names in it.
    const bool home = name.starts_with("~/") && random() % 2 == 0;
    for (std::string typed : states) {
      if (home) typed.insert(0, "~/");
      const std::string line = "a.txt " + typed;
      const std::size_t start = interclasare::grammar::word_start(line);
      if (typed.find('\n') != std::string::npos) continue;  // the line itself ends there
      ASSERT_EQ(start, 6U) << testing::PrintToString(line);
      for (const bool whole : {true, false}) {
        const std::optional<std::string> written =
            interclasare::grammar::completed(line.substr(start), name, whole);
        EXPECT_EQ(written.has_value(), name.find('\n') == std::string::npos)
            << testing::PrintToString(name) << " after " << testing::PrintToString(typed);
        if (!written) continue;
        const std::string made = line.substr(0, start) + *written;
        Line in(made);
        EXPECT_EQ(interclasare::grammar::read(Kind::shell, in, 1000).text, "a.txt");
        const Word w = interclasare::grammar::read(Kind::shell, in, 1000);
        EXPECT_EQ(w.text, name) << testing::PrintToString(*written);
        // A `~user` typed unquoted stays a home to expand; every other `~` is a character.
        Line typed_in(typed);
        const std::size_t tilde = interclasare::grammar::read(Kind::shell, typed_in, 1000).tilde;
        const bool kept = tilde != 0 && name.substr(0, tilde) == typed.substr(0, tilde) &&
                          (name.size() == tilde || name[tilde] == '/');
        EXPECT_EQ(w.tilde, kept ? tilde : 0) << testing::PrintToString(*written);
        EXPECT_EQ(interclasare::grammar::read(Kind::shell, in, 1000).end, End::input);
      }
    }
  }
}

struct Tilde {
  std::string typed;
  std::string text;
  std::size_t tilde;  // the `~user` part to expand
};

// A shell's `~`: unquoted at the start of a word, up to a `/`; quoted or escaped, a character.
TEST(Grammar, ATildeUnquotedAtTheStartIsMarkedForItsHome) {
  const std::vector<Tilde> rows = {
      {"~/a.txt", "~/a.txt", 1}, {"~", "~", 1},           {"~ana/x", "~ana/x", 4},
      {"~ana", "~ana", 4},       {"~/'a b'", "~/a b", 1}, {"'~'/x", "~/x", 0},
      {"\\~/x", "~/x", 0},       {"\"~\"", "~", 0},       {"a~/x", "a~/x", 0},
      {"~'a'/x", "~a/x", 0},     {"~a\\b/x", "~ab/x", 0},
  };
  for (const auto& [typed, text, tilde] : rows) {
    Line in(typed);
    const Word w = interclasare::grammar::read(Kind::shell, in, 100);
    EXPECT_EQ(w.text, text) << typed;
    EXPECT_EQ(w.tilde, tilde) << typed;
  }
  for (const Kind kind : {Kind::words, Kind::windows}) {
    Line in("~/x");
    EXPECT_EQ(interclasare::grammar::read(kind, in, 100).tilde, 0U);
  }
}

}  // namespace grammar_test
