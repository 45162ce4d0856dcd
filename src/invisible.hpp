// The characters a message never shows as they are, from Unicode's own data (src/invisible.cpp).
#pragma once

namespace interclasare {

// Whether `cp` shows nothing, looks like a blank or changes the direction or the lines of what
// follows it: a control or format character, a separator, or a default-ignorable one.
bool invisible(char32_t cp);

}  // namespace interclasare
