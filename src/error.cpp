// Errors worded for the user: the Romanian reasons for system errors, and bytes made printable.
#include "error.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

#include "os.hpp"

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
    case std::errc::no_such_device_or_address:
      return "dispozitiv sau adresa inexistenta";
    case std::errc::no_such_device:
      return "dispozitiv inexistent";
    case std::errc::bad_file_descriptor:
      return "descriptor de fisier inchis sau invalid";
    case std::errc::invalid_argument:
      return "argument invalid";
    case std::errc::resource_unavailable_try_again:
      return "resursa temporar indisponibila";
    case std::errc::not_enough_memory:
      return "memorie insuficienta";
    case std::errc::text_file_busy:
      return "fisier executabil in uz";
    case std::errc::invalid_seek:
      return "pozitionare imposibila";
    case std::errc::device_or_resource_busy:
      return "dispozitiv sau resursa ocupata";
    case std::errc::file_exists:
      return "fisierul exista deja";
    case std::errc::value_too_large:
      return "valoare prea mare";
    case std::errc::not_supported:
      return "operatie nesuportata";
    case std::errc::interrupted:
      return "apel intrerupt";
    default:
      break;
  }
#ifdef EDQUOT
  if (code == EDQUOT) return "cota de disc depasita";
#endif
  // Rare enough that the system's own wording is more useful than a vague translation.
  return code == 0 ? "eroare necunoscuta" : "eroare de sistem: " + std::string(std::strerror(code));
}

std::string hex(unsigned char b) {
  static constexpr std::array<char, 17> digits{"0123456789abcdef"};
  return {'\\', 'x', digits.at(b >> 4U), digits.at(b & 0xfU)};
}

// Characters that show nothing or change the order or the lines of what follows them: the
// Unicode format characters that steer text, and the line and paragraph separators.
bool invisible(char32_t cp) {
  return (cp >= 0x200b && cp <= 0x200f) || (cp >= 0x2028 && cp <= 0x202e) ||
         (cp >= 0x2060 && cp <= 0x2064) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0xfeff;
}

// The length of the UTF-8 sequence at the start of `s` if it is valid (as the standard defines
// it: lead bytes C2 to F4, no overlong form, no surrogate, nothing past U+10FFFF) and a visible
// character, not a control (C0, DEL or C1) nor an invisible one; else 0. On POSIX systems a
// backslash is escaped too, so that a name holding `\x0a` cannot pass for a line end.
std::size_t shown_as_is(std::string_view s) {
  const auto b = static_cast<unsigned char>(s[0]);
  if (b < 0x80) return b >= 0x20 && b != 0x7f && (b != '\\' || os::backslash_separates) ? 1 : 0;
  if (b < 0xc2 || b > 0xf4) return 0;
  const std::size_t size = b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : 2;
  if (s.size() < size) return 0;
  char32_t cp = b & (0x7fU >> size);
  for (std::size_t i = 1; i < size; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if ((c & 0xc0U) != 0x80) return 0;
    cp = cp << 6U | (c & 0x3fU);
  }
  static constexpr std::array<char32_t, 5> least{0, 0, 0x80, 0x800, 0x10000};
  const bool valid = cp >= least.at(size) && cp <= 0x10ffff && (cp < 0xd800 || cp > 0xdfff);
  return valid && cp >= 0xa0 && !invisible(cp) ? size : 0;
}

}  // namespace

Error system_error(const std::string& name, int code) { return Error(name + ": " + reason(code)); }

std::string printable(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    if (c > ' ' && c < 0x7f && c != '\\') {
      out += c;
    } else {
      out += hex(static_cast<unsigned char>(c));
    }
  }
  return out;
}

std::string shown_name(const std::string& name) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    if (const std::size_t size = shown_as_is(std::string_view(name).substr(i)); size != 0) {
      out.append(name, i, size);
      i += size;
    } else {
      out += hex(static_cast<unsigned char>(name[i++]));
    }
  }
  return out;
}

}  // namespace interclasare
