// The dialogue's names against the independent model, on many answers drawn from trouble, for
// each source: a file, a pipe, a terminal's lines.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <random>
#include <string>

#include "harness.hpp"
#include "names_model.hpp"
#include "platform/files.hpp"
#include "platform/traits.hpp"
#include "support.hpp"

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace names_model_test {

namespace os = interclasare::os;
using interclasare::grammar::Kind;

// A shell's `~user` as the test finds it on its own: `~` is $HOME, set, even empty, else the
// password database's, as is `~user`.
std::optional<std::string> home(std::string_view user) {
#ifndef _WIN32
  if (const char* set = std::getenv("HOME"); user.empty() && set != nullptr) return set;
  const passwd* entry = user.empty() ? getpwuid(getuid()) : getpwnam(std::string(user).c_str());
  if (entry == nullptr || entry->pw_dir == nullptr) return std::nullopt;
  return entry->pw_dir;
#else
  (void)user;
  return std::nullopt;
#endif
}

// Where names are UTF-16 (Windows), they are limited in units too.
const names_model::System system{os::answer_max, os::windows ? os::name_max : os::answer_max,
                                 os::names_utf16_without_mark, home};

// Answers made of the trouble names meet: blanks of every kind, quotes, backslashes, `~`, `$`,
// bytes that are not UTF-8, NUL, byte order marks, Romanian letters composed and not, and now
// and then UTF-16 with halves of pairs, an endless run of blanks or a name at the length limit.
std::string random_answers(std::mt19937& random) {
  static const std::array<std::string, 34> pieces = {" ",
                                                     "\t",
                                                     "\n",
                                                     "\r\n",
                                                     "\r",
                                                     "\v",
                                                     "\f",
                                                     "'",
                                                     "\"",
                                                     "\\",
                                                     "~",
                                                     "~/",
                                                     "~root/",
                                                     "~nosuch/",
                                                     "$",
                                                     "(",
                                                     "=",
                                                     "a",
                                                     "b.txt",
                                                     "c d",
                                                     "x/",
                                                     "\xc8\x99",
                                                     "s\xcc\xa6",
                                                     "\xc4\x83",
                                                     "\xff",
                                                     "\xe9",
                                                     std::string(1, '\0'),
                                                     "\xEF\xBB\xBF",
                                                     "\xFF\xFE",
                                                     "\x1a",
                                                     "\xf0\x9f\x98\x80",
                                                     "\xed\xa0\x80",
                                                     "\\\n",
                                                     "''"};
  std::string text;
  switch (random() % 20) {
    case 0:
      text = "\xEF\xBB\xBF";
      break;
    case 1:
      text = std::string(std::size_t{64} * 1024 + random() % 2, ' ');
      break;
    case 2:
      text = std::string(os::name_max + random() % 2, 'n') + ' ';
      break;
    default:
      break;
  }
  const auto count = 1 + random() % 16;
  for (std::uint32_t i = 0; i < count; ++i) text += pieces.at(random() % pieces.size());
  // Now and then in UTF-16, each byte a character, with a mark or as cmd /u writes it, at times
  // with half a pair or an odd last byte.
  if (random() % 5 == 0) {
    const bool little = random() % 3 != 0;
    std::string wide = random() % 4 == 0 && little ? "" : little ? "\xFF\xFE" : "\xFE\xFF";
    for (const char c : text) wide += little ? std::string{c, '\0'} : std::string{'\0', c};
    if (random() % 3 == 0) wide += little ? std::string("\x00\xD8", 2) : std::string("\xD8\x00", 2);
    if (random() % 4 == 0) wide += "7";
    return wide;
  }
  return text;
}

// The bytes as a C string literal would write them, to show a case that fails.
std::string printable(const std::string& bytes) {
  std::string out;
  for (const char c : bytes.substr(0, 200)) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7f && b != '\\') {
      out += c;
    } else {
      std::array<char, 5> hex{};
      (void)std::snprintf(hex.data(), hex.size(), "\\x%02x", b);
      out += hex.data();
    }
  }
  return out;
}

// Whether Windows may make the name from a code page, which the model does not know.
bool code_page_name(const names_model::Outcome& o) {
  if (!os::windows) return false;
  for (const std::string& name : o.names) {
    os::Name wide;
    if (os::name_of_answer(name, false, wide).page != 0 || os::display(wide) != name) return true;
  }
  return false;
}

// The rounds are split by seed into tests of their own, which run side by side.
class NamesModel : public testing::TestWithParam<unsigned> {};

TEST_P(NamesModel, EachSourceGivesTheModelsNamesOrItsRefusal) {
  const test::TempDir dir;
  const std::string path = (dir / "answers").string();
  const Kind stream = interclasare::grammar::kind_for(interclasare::grammar::Source::stream,
                                                      os::quotes_group_blanks);
  const names_model::Grammar stream_model =
      os::quotes_group_blanks ? names_model::Grammar::windows : names_model::Grammar::words;
  std::mt19937 random(20261217 + GetParam());
  int failures = 0;
  for (int round = 0; round < test::model_rounds(250) && failures < 5; ++round) {
    const std::string bytes = random_answers(random);
    test::write_file(path, bytes);
    struct Source {
      const char* what;
      Kind kind;
      names_model::Grammar grammar;
      bool file;
    };
    const std::array<Source, 3> sources = {{
        {"a file", stream, stream_model, true},
        {"a terminal's lines", Kind::shell, names_model::Grammar::shell, true},
        {"a pipe", stream, stream_model, false},
    }};
    for (const Source& source : sources) {
      const names_model::Outcome want = names_model::names(bytes, source.grammar, system);
      if (code_page_name(want)) continue;
      names_model::Outcome got;
      if (source.file) {  // read ahead, and given back
        const os::Result<int> fd = harness::system_files().open_input(os::name(path));
        ASSERT_TRUE(fd.ok());
        const os::File file(&harness::system_files(), fd.value);
        got = harness::names_from(file.get(), source.kind);
      } else {  // in uneven pieces, read a byte at a time
        got = harness::names_from(bytes, harness::splits.back(), source.kind);
      }
      if (got != want) ++failures;
      EXPECT_EQ(got.names, want.names) << source.what << ": \"" << printable(bytes) << '"';
      EXPECT_EQ(got.error, want.error) << source.what << ": \"" << printable(bytes) << '"';
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seed, NamesModel, testing::Range(0U, 8U));

}  // namespace names_model_test
