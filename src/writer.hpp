// The writer: numbers to a file, one per line, each line handed to the system at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "number.hpp"
#include "platform/files.hpp"
#include "shown.hpp"
#include "words.hpp"

namespace interclasare {

// The output's descriptor, or the error that it did not open as `name`, told as messages show
// it as `shown`.
int opened_output(const os::Result<int>& fd, const os::Name& name, const std::string& shown);

// After a short or failed write of the `size` bytes of `line` to `fd` that wrote `n`: writes
// the rest, or takes back the part of the line that was written and throws a WriteError saying
// why. Out of line, where the loop does not carry it.
[[gnu::noinline]] void finish_line(os::Files& files, int fd, const std::string& name,
                                   const char* line, std::size_t size, os::Result<std::size_t> n);

// Writes numbers to a file of `Files`, one per line, each line handed to the system in one write
// as soon as it is known. After a failed write the file ends with its last whole line. The
// program's `Files` is the system's final class, whose calls inline here; the tests' fail them.
template <class Files>
class Writer {
 public:
  // Opens or creates `name`, leaving what it holds until start().
  Writer(Files& files, const os::Name& name)
      : files_(files),
        name_(shown_name(os::display(name))),
        file_(&files, opened_output(files.open_output(name), name, name_)) {}

  // Empties the file.
  void start() {
    if (const os::Code e = files_.cut(file_.get(), 0); e != 0) throw system_error(name_, e);
  }

  // One system write per line: the output file holds every number written so far. The line
  // end goes into the number's own text, after its digits, where the room is kept for it.
  void write(Number& nr) {
    char* const line = nr.text.data();
    std::size_t size = nr.size;
    for (const char c : os::line_end) line[size++] = c;
    const os::Result<std::size_t> n = files_.write(file_.get(), line, size);
    if (n.value != size) [[unlikely]] {
      finish_line(files_, file_.get(), name_, line, size, n);
    }
    ++numbers_;
  }

  os::Code close() { return file_.close(); }  // 0, or the system's error

  [[nodiscard]] const std::string& name() const { return name_; }  // as messages show it
  [[nodiscard]] int fd() const { return file_.get(); }
  [[nodiscard]] std::uint64_t numbers() const { return numbers_; }  // whole lines written

 private:
  static_assert(os::line_end.size() <= Number::line_end_max,
                "the longest number and a line end fit");

  Files& files_;
  std::string name_;  // as messages show it
  os::File file_;
  std::uint64_t numbers_ = 0;
};

}  // namespace interclasare
