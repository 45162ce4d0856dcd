// The characters a message never shows as they are, from Unicode's own data (src/invisible.cpp).
#pragma once

namespace interclasare {

// Whether `cp` may show as nothing or as another name shows: it shows nothing, looks like a
// blank or changes the direction or the lines of what follows it (a control or format
// character, a separator, a default-ignorable one); it is assigned to nothing, which many
// terminals draw as nothing; or a name holding it changes under NFC, as a decomposed letter
// that looks like the composed one.
bool invisible(char32_t cp);

}  // namespace interclasare
