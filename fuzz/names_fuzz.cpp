// Fuzzes the dialogue's names: on any answers, from a file or as a terminal's lines, the three
// names must be the model's, or its refusal.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_files.hpp"
#include "harness.hpp"
#include "names_model.hpp"
#include "support.hpp"

namespace {

std::string no_home(std::string_view /*user*/) { return {}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const test::TempDir scratch;
  if (size < 1) return 0;
  // The first byte picks the source: a names file, or a terminal's lines (a shell's words).
  const bool terminal = (data[0] & 1U) != 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string path = (scratch / "answers").string();
  test::write_file(path, bytes);
  namespace os = interclasare::os;
  // No home, so that a `~` stays as typed: the run looks up no user.
  if (bytes.find('~') != std::string::npos) return 0;
  const names_model::System system{os::answer_max, os::windows ? os::name_max : os::answer_max,
                                   os::names_utf16_without_mark, no_home};
  const names_model::Grammar grammar =
      terminal
          ? names_model::Grammar::shell
          : (os::quotes_group_blanks ? names_model::Grammar::windows : names_model::Grammar::words);
  const interclasare::grammar::Kind kind =
      terminal ? interclasare::grammar::Kind::shell
               : interclasare::grammar::kind_for(interclasare::grammar::Source::stream,
                                                 os::quotes_group_blanks);
  const os::Result<int> fd = os::open_input(os::name(path));
  if (!fd.ok()) return 0;
  const os::File file(fd.value);
  const names_model::Outcome got = harness::names_from(file.get(), kind);
  const names_model::Outcome want = names_model::names(bytes, grammar, system);
  fuzz::expect(got == want);
  return 0;
}
