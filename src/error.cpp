// Errors worded for the user: the Romanian reasons for system errors, and bytes made printable.
#include "error.hpp"

#include <array>
#include <cstring>
#include <system_error>

namespace interclasare {

namespace {

// The user's words for the system error `code`.
std::string reason(int code) {
  switch (static_cast<std::errc>(code)) {
    case std::errc::no_such_file_or_directory:
      return "nu exista un astfel de fisier sau director";
    case std::errc::permission_denied:
    case std::errc::operation_not_permitted:
      return "permisiune refuzata";
    case std::errc::is_a_directory:
      return "este un director";
    case std::errc::not_a_directory:
      return "o parte a caii nu este un director";
    case std::errc::no_space_on_device:
      return "nu mai este spatiu pe dispozitiv";
    case std::errc::file_too_large:
      return "fisier prea mare";
    case std::errc::io_error:
      return "eroare de intrare/iesire";
    case std::errc::broken_pipe:
      return "conducta inchisa la celalalt capat";
    case std::errc::filename_too_long:
      return "nume de fisier prea lung";
    case std::errc::read_only_file_system:
      return "sistem de fisiere doar pentru citire";
    case std::errc::too_many_files_open:
    case std::errc::too_many_files_open_in_system:
      return "prea multe fisiere deschise";
    case std::errc::too_many_symbolic_link_levels:
      return "prea multe legaturi simbolice";
    default:
      // Rare enough that the system's own wording is more useful than a vague translation.
      return code == 0 ? "eroare necunoscuta"
                       : "eroare de sistem: " + std::string(std::strerror(code));
  }
}

}  // namespace

Error system_error(const std::string& name, int code) { return Error(name + ": " + reason(code)); }

std::string printable(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    if (c > ' ' && c < 0x7f && c != '\\') {
      out += c;
    } else {
      static constexpr std::array<char, 17> hex{"0123456789abcdef"};
      const auto b = static_cast<unsigned char>(c);
      out += {'\\', 'x', hex.at(b >> 4U), hex.at(b & 0xfU)};
    }
  }
  return out;
}

}  // namespace interclasare
