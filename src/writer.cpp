// The writer's rare paths: an output that did not open, and a line the system took in part.
#include "writer.hpp"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "words.hpp"

namespace interclasare {

int opened_output(const os::Result<int>& fd, const os::Name& name, const std::string& shown) {
  if (fd.ok()) return fd.value;
  std::error_code ec;
  // A name with no file's part names a folder, whatever the system answered: "lipsa/" one that
  // is not there, "C:" a drive's current one.
  const std::filesystem::path path(name);
  if (!path.has_filename()) {
    const std::filesystem::file_type type = std::filesystem::status(path, ec).type();
    if (type == std::filesystem::file_type::directory) throw system_error(shown, EISDIR);
    if (type == std::filesystem::file_type::not_found && path.has_relative_path()) {
      throw ends_in_separator(shown, os::display(path.native().substr(path.native().size() - 1)));
    }
  }
  // A missing folder on the way is named: the file's own absence is not the matter.
  const std::filesystem::path folder = path.parent_path();
  if (fd.error == ENOENT && !folder.empty() &&
      std::filesystem::status(folder, ec).type() == std::filesystem::file_type::not_found) {
    throw folder_missing(shown, shown_name(os::display(folder.native())));
  }
  throw not_opened(shown, fd.error, os::name_fault(name, fd.error));
}

// The file's offset, less the part of the line written, is where its whole lines end.
void finish_line(os::Files& files, int fd, const std::string& name, const char* line,
                 std::size_t size, os::Result<std::size_t> n) {
  const char* const end = line + size;
  const char* p = line;
  while (n.value > 0 && (p += n.value) != end) {
    n = files.write(fd, p, static_cast<std::size_t>(end - p));
  }
  if (p == end) return;
  const os::Code code = n.ok() ? EIO : n.error;  // a write that takes nothing gives no error
  const auto written = static_cast<std::uint64_t>(p - line);
  const os::Result<std::uint64_t> at = files.offset(fd);
  // What cannot be taken back is told: the output then ends in part of a line.
  const bool cut_back =
      written == 0 || (at.ok() && at.value >= written && files.cut(fd, at.value - written) == 0);
  throw WriteError(system_error(name, code).what(), !cut_back);
}

}  // namespace interclasare
