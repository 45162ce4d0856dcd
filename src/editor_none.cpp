// No line editor in this build: the console's own editing, or none, is what the user gets.
#include "editor.hpp"

namespace interclasare {

struct Editor::Library {};

Editor::Editor() = default;
Editor::~Editor() = default;

// Members of the one interface that every build's editor has.
bool Editor::start() { return false; }  // NOLINT(readability-convert-member-functions-to-static)

// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
bool Editor::read_line(const std::string& /*prompt*/, std::string& /*line*/) { return false; }

// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
os::Code Editor::fault() const { return 0; }

// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
bool Editor::pasting() const { return false; }

}  // namespace interclasare
