// The writer: one system write per line; a line the system takes only in part is cut back.
#include "writer.hpp"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "reasons.hpp"
#include "shown.hpp"

namespace interclasare {

static_assert(Number::capacity >= 11 + os::line_end.size(), "\"-2147483648\" and a line end");

Writer::Writer(const os::Name& name)
    : name_(shown_name(os::display(name))), file_(os::open_output(name)) {
  if (file_.get() >= 0) return;
  const int code = errno;
  // A missing folder on the way is named: the file's own absence is not the matter.
  const std::filesystem::path folder = std::filesystem::path(name).parent_path();
  std::error_code ec;
  if (code == ENOENT && !folder.empty() &&
      std::filesystem::status(folder, ec).type() == std::filesystem::file_type::not_found) {
    throw folder_missing(name_, shown_name(os::display(folder.native())));
  }
  throw system_error(name_, code);
}

void Writer::start() {
  if (os::cut(file_.get(), 0) != 0) throw system_error(name_, errno);
}

// One system write per line: the output file holds every number written so far. The line end
// goes into the number's own text, after its digits, where the room is kept for it.
void Writer::write(Number& nr) {
  char* const line = nr.text.data();
  std::size_t size = nr.size;
  for (const char c : os::line_end) line[size++] = c;  // NOLINT(*-pointer-arithmetic)
  const std::ptrdiff_t n = os::write(file_.get(), line, size);
  if (n != static_cast<std::ptrdiff_t>(size)) finish(line, line + size, n);
  ++numbers_;
}

// After a short or failed write of [line, end) that wrote `n`: writes the rest, or takes back
// the part of the line that was written and reports why. The file's offset, less that part, is
// where its whole lines end.
void Writer::finish(const char* line, const char* end, std::ptrdiff_t n) {
  const char* p = line;
  while (n > 0 && (p += n) != end) n = os::write(file_.get(), p, static_cast<std::size_t>(end - p));
  if (p == end) return;
  const int code = n == 0 ? EIO : errno;  // a write that takes nothing sets no errno
  const std::int64_t at = os::offset(file_.get());
  if (at >= p - line) (void)os::cut(file_.get(), static_cast<std::uint64_t>(at - (p - line)));
  throw WriteError(system_error(name_, code).what());
}

void Writer::close() {
  if (file_.close() != 0) throw system_error(name_, errno);
}

}  // namespace interclasare
