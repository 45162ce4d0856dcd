// How a message shows what the user cannot be trusted to see: file names and a file's words.
#pragma once

#include <cstddef>
#include <string>

namespace interclasare {

// A file name as a message shows it: as typed, letters of any language included, but with
// control characters, invisible and direction-changing ones, bytes that are not UTF-8 and, on
// POSIX systems, the backslash as \xHH, so that no name can drive the terminal (an escape
// sequence), break or reorder the line, or pass for another name.
std::string shown_name(const std::string& name);

// Bytes of a bad word that its quote shows; a word longer than that is cut, with "...".
inline constexpr std::size_t quote_max = 20;
// Bytes of a bad word kept to quote it: one more, to know it was cut, and the rest of a
// character that the cut falls in (UTF-8's longest is four bytes).
inline constexpr std::size_t quote_kept = quote_max + 4 - 1;

// A word of a number file as its error quotes it, from its first quote_kept bytes: its first
// quote_max, shown as a name is on POSIX (the backslash escaped), with "..." when it was cut
// (before a character the cut leaves in part). In text decoded from UTF-16 (`decoded`), a byte
// that was no character shows as the byte the file holds.
std::string shown_word(std::string_view word, bool decoded);

}  // namespace interclasare
