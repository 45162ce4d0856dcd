// No line editor in this build: the console's own editing, or none, is what the user gets.
#include "editor.hpp"

namespace interclasare::editor {

bool start(Escape /*escape*/, Unescape /*unescape*/) { return false; }

int read_line(const char* /*prompt*/, std::string& /*line*/) { return 0; }

}  // namespace interclasare::editor
