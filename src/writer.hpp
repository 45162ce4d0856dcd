// The writer: numbers to a file, one per line, each line handed to the system at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "error.hpp"
#include "number.hpp"
#include "os.hpp"
#include "reader.hpp"

namespace interclasare {

// Writes numbers to a file, one per line, each line handed to the system in one write as soon
// as it is known. After a failed write the file ends with its last whole line.
class Writer {
 public:
  // Opens or creates `name` and refuses it, unchanged, when it is one of the open inputs `f1`
  // and `f2` under any name (a link, a FIFO, /dev/stdin); only then is it emptied.
  Writer(const os::Name& name, const Reader& f1, const Reader& f2);
  void write(Number& nr);  // its text after the digits is used for the line end
  void close();

 private:
  [[gnu::noinline]] void finish(const char* p, const char* end, std::ptrdiff_t n);

  std::string name_;  // as messages show it
  os::File file_;
  std::uint64_t whole_ = 0;  // bytes of whole lines written
};

}  // namespace interclasare
