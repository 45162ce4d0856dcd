// What a system call gives back: its value, or the system's error as a value, never in errno.
#pragma once

namespace interclasare::os {

// The system's error code, an errno value; 0 when the call did what was asked.
using Code = int;

// What Windows says that errno has no word for, above every errno value.
constexpr Code bad_name = 0x10000;    // a character that Windows allows in no file name
constexpr Code in_use = 0x10001;      // open in another program, which shares it with no other
constexpr Code no_console = 0x10002;  // CON or CONIN$ with no console to be opened
constexpr Code keyboard = 0x10005;    // the console's input (CONIN$) opened to be written
// And what reading a terminal finds that errno has no word for.
constexpr Code line_full = 0x10003;  // a line as long as the terminal keeps: its end may be lost
constexpr Code ascii_in_letter = 0x10004;  // a letter of the locale holds a byte of ASCII
constexpr Code not_text = 0x10006;         // a byte that is not text in the locale's encoding
constexpr Code control_typed = 0x10007;    // a C1 control character, U+0080 to U+009F
constexpr Code nul_typed = 0x10008;        // a NUL typed after the key that quotes the next

// A call's value, or the error that stopped it (then `value` is the type's default).
template <typename T>
struct Result {
  T value{};
  Code error = 0;

  [[nodiscard]] bool ok() const { return error == 0; }
};

}  // namespace interclasare::os
