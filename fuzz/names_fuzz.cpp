// Fuzzes the dialogue's names: on any answers, as a stream or as a terminal's lines, handed
// over in any pieces, the three names must be the model's, or its refusal.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "finding.hpp"
#include "harness.hpp"
#include "names_model.hpp"

namespace {

std::optional<std::string> no_home(std::string_view /*user*/) { return std::nullopt; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks the source, a stream or a terminal's lines (a shell's words), and the
  // pieces a read hands over: its high bits, each piece at most 8 bytes.
  const bool terminal = (data[0] & 1U) != 0;
  const std::size_t piece = data[0] >> 5U;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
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
  const names_model::Outcome got =
      harness::names_from(bytes, {piece == 0 ? std::size_t{8} : piece}, kind);
  const names_model::Outcome want = names_model::names(bytes, grammar, system);
  fuzz::expect(got == want);
  return 0;
}
