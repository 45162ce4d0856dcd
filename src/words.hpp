// Every sentence the user reads, in Romanian without diacritics, and the error type that carries
// them.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/files.hpp"
#include "value.hpp"

namespace interclasare {

// A failure worded for the user, "NAME: reason" or "NAME:LINE:COL: reason".
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failure to write the output, which names the output itself; `line_cut` when the part of a
// line it wrote could not be taken back.
class WriteError : public Error {
 public:
  WriteError(const std::string& what, bool line_cut) : Error(what), line_cut_(line_cut) {}
  [[nodiscard]] bool line_cut() const { return line_cut_; }

 private:
  bool line_cut_;
};

namespace words {

// A question of the dialogue: the prompt shown, and how an error names its answer.
struct Question {
  std::string_view prompt;
  std::string_view answer;
};

inline constexpr Question first{"Nume fisier 1: ", "numele fisierului 1"};
inline constexpr Question second{"Nume fisier 2: ", "numele fisierului 2"};
inline constexpr Question output{"Nume fisier interclasat: ", "numele fisierului interclasat"};

// --help and --version.
std::string usage();
std::string version();

// A failure as its one line on standard error.
std::string error_line(std::string_view message);

// Asked of the user before a console window of its own closes.
inline constexpr std::string_view press_enter = "\nApasati Enter pentru a inchide fereastra.";

// "un numar", "5 numere", "20 de numere": Romanian puts "de" before counts from twenty on,
// except those whose last two digits are 01 to 19.
std::string numbers(std::uint64_t count);

}  // namespace words

// What a message names when it is not a file.
inline constexpr const char* standard_input_name = "intrarea standard";
inline constexpr const char* standard_output_name = "iesirea standard";
inline constexpr const char* standard_error_name = "iesirea standard de erori";

// "NAME: reason" for the system error `code`, an errno value.
Error system_error(const std::string& name, int code);
// A name that did not open, shown as `name`: the device or the forbidden character that the
// system saw in it, else its reason `code`.
Error not_opened(const std::string& name, int code, const os::NameFault& fault);
std::string out_of_memory();

// The dialogue: `what` names the answer.
Error ended_before(std::string_view what);
Error holds_nul(std::string_view what);
Error is_empty(std::string_view what);
Error too_many_blanks(std::string_view what);
Error not_utf16(std::string_view what);
Error not_in_code_page(std::string_view what, unsigned page);
Error text_twice(std::string_view what, unsigned page);
Error not_typed_text(const std::string& encoding);

// The number files: the reason after "NAME:LINE:COL: ", with the word quoted as shown.
// `utf16_like`: the word looks like UTF-16 read without its byte order mark.
std::string not_a_number(const std::string& word, bool utf16_like);
std::string out_of_range(const std::string& word);
std::string unsorted(Value value, Value before);
std::string text_after_ctrl_z();

// The output: a folder on its way that does not exist, and what a failure left in it.
Error folder_missing(const std::string& output, const std::string& folder);
Error ends_in_separator(const std::string& output, const std::string& separator);
std::string incomplete(const std::string& output, std::uint64_t numbers);

// After a write cut short, when the part of a line written could not be taken back.
std::string last_line_cut(const std::string& output);

// One file under two names.
Error read_twice(const std::string& name, const std::string& first);
Error is_an_input(const std::string& output, const std::string& input);
Error is_standard_input(const std::string& output);
Error is_where_text_goes(const std::string& output, const std::string& stream);

// A file name that Windows took for the device `device`.
Error is_a_device(const std::string& name, const std::string& device);

}  // namespace interclasare
