// Errors worded for the user: the error type and the Romanian reasons for system errors.
#pragma once

#include <stdexcept>
#include <string>

namespace interclasare {

// A failure worded for the user, "NAME: reason" or "NAME:LINE:COL: reason".
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "NAME: reason" for the system error `code`, an errno value.
Error system_error(const std::string& name, int code);

// Bytes as a reader can see them in a one-line message: printable ASCII, the rest as \xHH.
std::string printable(const std::string& bytes);

// A file name as a message shows it: as typed, letters of any language included, but with
// control characters, invisible and direction-changing ones, bytes that are not UTF-8 and, on
// POSIX systems, the backslash as \xHH, so that no name can drive the terminal (an escape
// sequence), break or reorder the line, or pass for another name.
std::string shown_name(const std::string& name);

}  // namespace interclasare
