// The writer: numbers to a file, one per line, each line handed to the system at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "number.hpp"
#include "platform/files.hpp"

namespace interclasare {

// Writes numbers to a file, one per line, each line handed to the system in one write as soon
// as it is known. After a failed write the file ends with its last whole line.
class Writer {
 public:
  // Opens or creates `name`, leaving what it holds until start().
  explicit Writer(const os::Name& name);
  void start();            // empties the file
  void write(Number& nr);  // its text after the digits is used for the line end
  os::Code close();        // 0, or the system's error

  [[nodiscard]] const std::string& name() const { return name_; }  // as messages show it
  [[nodiscard]] int fd() const { return file_.get(); }
  [[nodiscard]] std::uint64_t numbers() const { return numbers_; }  // whole lines written

 private:
  Writer(const os::Name& name, os::Result<int> fd);
  [[gnu::noinline]] void finish(const char* line, const char* end, os::Result<std::size_t> n);

  std::string name_;  // as messages show it
  os::File file_;
  std::uint64_t numbers_ = 0;
};

}  // namespace interclasare
