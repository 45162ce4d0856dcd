// The console dialogue on the system's own calls: no stream buffers, nothing read ahead.
#include "dialogue.hpp"

#include <cerrno>
#include <string>

#include "error.hpp"

namespace interclasare {

os::Name ask(std::string_view prompt, const char* what) {
  if (os::show(os::standard_output, prompt) != 0) throw system_error("iesirea standard", errno);
  os::Name name;
  const int read = os::read_word(name);
  if (read < 0) throw system_error("intrarea standard", errno);
  if (read == 0) throw Error(std::string("intrarea standard: s-a terminat inainte de ") + what);
  // The system would stop at the NUL and open some other file than the one typed.
  if (name.find(os::Name::value_type{}) != os::Name::npos) {
    throw Error(what + std::string(": contine un octet nul"));
  }
  if (name.size() > os::name_max) throw system_error(what, ENAMETOOLONG);
  if (name.empty()) throw Error(what + std::string(": este gol"));  // `""` on Windows
  return name;
}

void end_dialogue() { os::drop_rest_of_line(); }

}  // namespace interclasare
