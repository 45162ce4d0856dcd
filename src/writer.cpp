// The writer: one system write per line; a line the system takes only in part is cut back.
#include "writer.hpp"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "shown.hpp"
#include "words.hpp"

namespace interclasare {

static_assert(os::line_end.size() <= Number::line_end_max, "the longest number and a line end fit");

Writer::Writer(const os::Name& name) : Writer(name, os::open_output(name)) {}

Writer::Writer(const os::Name& name, os::Result<int> fd)
    : name_(shown_name(os::display(name))), file_(fd.ok() ? fd.value : -1) {
  if (fd.ok()) return;
  std::error_code ec;
  // A name with no file's part names a folder, whatever the system answered: "lipsa/" one that
  // is not there, "C:" a drive's current one.
  const std::filesystem::path path(name);
  if (!path.has_filename()) {
    const std::filesystem::file_type type = std::filesystem::status(path, ec).type();
    if (type == std::filesystem::file_type::directory) throw system_error(name_, EISDIR);
    if (type == std::filesystem::file_type::not_found && path.has_relative_path()) {
      throw ends_in_separator(name_, os::display(path.native().substr(path.native().size() - 1)));
    }
  }
  // A missing folder on the way is named: the file's own absence is not the matter.
  const std::filesystem::path folder = path.parent_path();
  if (fd.error == ENOENT && !folder.empty() &&
      std::filesystem::status(folder, ec).type() == std::filesystem::file_type::not_found) {
    throw folder_missing(name_, shown_name(os::display(folder.native())));
  }
  throw not_opened(name_, fd.error, os::name_fault(name, fd.error));
}

void Writer::start() {
  if (const os::Code e = os::cut(file_.get(), 0); e != 0) throw system_error(name_, e);
}

// One system write per line: the output file holds every number written so far. The line end
// goes into the number's own text, after its digits, where the room is kept for it.
void Writer::write(Number& nr) {
  char* const line = nr.text.data();
  std::size_t size = nr.size;
  for (const char c : os::line_end) line[size++] = c;  // NOLINT(*-pointer-arithmetic)
  const os::Result<std::size_t> n = os::write(file_.get(), line, size);
  if (n.value != size) [[unlikely]] {
    finish(line, line + size, n);
  }
  ++numbers_;
}

// After a short or failed write of [line, end) that wrote `n`: writes the rest, or takes back
// the part of the line that was written and reports why. The file's offset, less that part, is
// where its whole lines end.
void Writer::finish(const char* line, const char* end, os::Result<std::size_t> n) {
  const char* p = line;
  while (n.value > 0 && (p += n.value) != end) {
    n = os::write(file_.get(), p, static_cast<std::size_t>(end - p));
  }
  if (p == end) return;
  const os::Code code = n.ok() ? EIO : n.error;  // a write that takes nothing gives no error
  const auto written = static_cast<std::uint64_t>(p - line);
  const os::Result<std::uint64_t> at = os::offset(file_.get());
  // What cannot be taken back is told: the output then ends in part of a line.
  const bool cut_back = written == 0 || (at.ok() && at.value >= written &&
                                         os::cut(file_.get(), at.value - written) == 0);
  std::string message = system_error(name_, code).what();
  if (!cut_back) message += "; " + last_line_cut(name_);
  throw WriteError(message);
}

os::Code Writer::close() { return file_.close(); }

}  // namespace interclasare
