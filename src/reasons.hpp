// The error type and every reason it gives, in Romanian, without diacritics.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace interclasare {

// A failure worded for the user, "NAME: reason" or "NAME:LINE:COL: reason".
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failure to write the output, which names the output itself.
class WriteError : public Error {
 public:
  using Error::Error;
};

// What a message names when it is not a file.
inline constexpr const char* standard_input_name = "intrarea standard";
inline constexpr const char* standard_output_name = "iesirea standard";

// "NAME: reason" for the system error `code`, an errno value.
Error system_error(const std::string& name, int code);
std::string out_of_memory();

// The dialogue: `what` names the answer.
Error ended_before(const std::string& what);
Error holds_nul(const std::string& what);
Error is_empty(const std::string& what);
Error too_many_blanks(const std::string& what);
Error not_utf16(const std::string& what);
Error not_in_code_page(const std::string& what, unsigned page);

// The number files: the reason after "NAME:LINE:COL: ", with the word quoted as shown.
std::string not_a_number(const std::string& word);
std::string out_of_range(const std::string& word);
std::string unsorted(std::int32_t value, std::int32_t before);

// The output: a folder on its way that does not exist, and what a failure left in it.
Error folder_missing(const std::string& output, const std::string& folder);
std::string incomplete(const std::string& output, std::uint64_t numbers);

// One file under two names.
Error read_twice(const std::string& name, const std::string& first);
Error is_an_input(const std::string& output, const std::string& input);
Error is_standard_input(const std::string& output);

}  // namespace interclasare
