// No line editor in this build: the console's own editing, or none, is what the user gets.
#include "editor.hpp"

namespace interclasare {

struct Editor::Library {};

Editor::Editor() = default;
Editor::~Editor() = default;

bool Editor::start() { return false; }

bool Editor::read_line(const std::string& /*prompt*/, std::string& /*line*/) { return false; }

}  // namespace interclasare
