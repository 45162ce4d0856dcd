// The console dialogue: a prompt on standard output, a word from standard input, a message.
#pragma once

#include <string>
#include <string_view>

namespace interclasare {

// Shows `prompt` and reads one word from standard input. The word is read a byte at a time, so
// that nothing is taken past the whitespace that ends it; `what` names the answer in the error
// when standard input ends first.
std::string ask(std::string_view prompt, const char* what);

// Writes `text` whole to the descriptor `fd`; false, with errno set, when it cannot.
bool write_all(int fd, std::string_view text);

}  // namespace interclasare
