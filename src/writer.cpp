// The writer: one system write per line, the rare short write finished out of line.
#include "writer.hpp"

#include <array>
#include <cerrno>
#include <utility>

namespace interclasare {

Writer::Writer(std::string name) : name_(std::move(name)), file_(os::create_output(name_.c_str())) {
  if (file_.get() < 0) throw system_error(name_, errno);
}

// One system write per line: the output file holds every number written so far.
void Writer::write(const Number& nr) {
  std::array<char, Number::capacity> line = nr.text;
  line[nr.size] = '\n';
  const std::size_t size = nr.size + 1;
  const std::ptrdiff_t n = os::write(file_.get(), line.data(), size);
  if (n != static_cast<std::ptrdiff_t>(size)) finish(line.data(), line.data() + size, n);
}

// After a short or failed write of [p, end) that wrote `n`: writes the rest, or reports why not.
void Writer::finish(const char* p, const char* end, std::ptrdiff_t n) {
  while (n > 0 && (p += n) != end) n = os::write(file_.get(), p, static_cast<std::size_t>(end - p));
  if (p != end) throw system_error(name_, errno);
}

void Writer::close() {
  if (file_.close() != 0) throw system_error(name_, errno);
}

}  // namespace interclasare
