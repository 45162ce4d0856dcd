// The console dialogue: a prompt on standard output and a file name from standard input.
#pragma once

#include <string_view>

#include "os.hpp"

namespace interclasare {

// Shows `prompt` and reads one name from standard input, taking nothing past the character
// that ends it; `what` names the answer in the error when standard input ends first.
os::Name ask(std::string_view prompt, const char* what);

}  // namespace interclasare
