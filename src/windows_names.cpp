// The reserved device names and forbidden characters of Windows, as it judges a path.
#include "windows_names.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace interclasare {

namespace {

// CONIN$ and CONOUT$ are the console's input and screen.
constexpr std::array<std::string_view, 6> plain = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
constexpr std::array<std::string_view, 2> ports = {"COM", "LPT"};
// The digits a port takes: 1 to 9, and the superscripts 1, 2 and 3 in UTF-8.
constexpr std::array<std::string_view, 12> port_digits = {
    "1", "2", "3", "4", "5", "6", "7", "8", "9", "\xc2\xb9", "\xc2\xb2", "\xc2\xb3"};

// In capitals, by ASCII alone: the other bytes are parts of UTF-8 characters.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_separator(char c) { return c == '\\' || c == '/'; }

// The device `base` names, in capitals, or empty.
std::string device(std::string_view base) {
  std::string up(base);
  std::transform(up.begin(), up.end(), up.begin(), upper);
  if (std::find(plain.begin(), plain.end(), up) != plain.end()) return up;
  for (const std::string_view port : ports) {
    if (!up.starts_with(port)) continue;
    const std::string_view digit = std::string_view(up).substr(port.size());
    if (std::find(port_digits.begin(), port_digits.end(), digit) != port_digits.end()) return up;
  }
  return {};
}

// Whether `name` begins with \\.\ or \\?\, which reach the object namespace as they are.
bool in_namespace(std::string_view name) {
  return name.size() >= 4 && is_separator(name[0]) && is_separator(name[1]) &&
         (name[2] == '.' || name[2] == '?') && is_separator(name[3]);
}

// The part of `name` after its last separator.
std::string_view last_part(std::string_view name) {
  const std::size_t slash = name.find_last_of("\\/");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

// Whether `name` begins with a drive's letter and colon.
bool has_drive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' && upper(name[0]) >= 'A' && upper(name[0]) <= 'Z';
}

}  // namespace

namespace {

// The device Windows makes of `name`, and whether the name asks for it as itself.
struct Named {
  std::string device;
  bool as_itself = false;
};

Named named(std::string_view name) {
  // No part of a name in the object namespace is a file name.
  if (in_namespace(name)) return {};
  std::string_view last = last_part(name);
  bool in_folder = last.size() != name.size();
  // In a drive's current folder: C:nul.txt.
  if (!in_folder && has_drive(last)) {
    last.remove_prefix(2);
    in_folder = true;
  }
  // Windows reads the device's name up to an extension or a colon, less the blanks before it.
  std::string_view base = last.substr(0, last.find_first_of(".:"));
  while (base.ends_with(' ')) base.remove_suffix(1);
  std::string found = device(base);
  if (found.empty()) return {};
  // "NUL" or "nul:" alone ask for the device itself.
  const bool as_itself = !in_folder && (last.size() == base.size() ||
                                        (last.size() == base.size() + 1 && last.back() == ':'));
  return {found, as_itself};
}

}  // namespace

std::string device_in_name(std::string_view name) {
  Named n = named(name);
  return n.as_itself ? std::string{} : std::move(n.device);
}

std::string device_of(std::string_view name) { return named(name).device; }

bool trimmed_to_nothing(std::string_view name) {
  if (in_namespace(name)) return false;
  const std::string_view last = last_part(name);
  return last.find(' ') != std::string_view::npos &&
         last.find_first_not_of(". ") == std::string_view::npos;
}

char forbidden_in_name(std::string_view name) {
  if (in_namespace(name)) name.remove_prefix(4);
  if (has_drive(name)) name.remove_prefix(2);
  constexpr std::string_view forbidden = "<>:\"|?*";
  for (const char c : name) {
    if ((c > 0 && c < ' ') || forbidden.find(c) != std::string_view::npos) return c;
  }
  return '\0';
}

}  // namespace interclasare
