// The writer: numbers to a file, one per line, each line handed to the system at once.
#pragma once

#include <cstddef>
#include <string>

#include "error.hpp"
#include "number.hpp"
#include "os.hpp"

namespace interclasare {

// Creates or empties a file and writes numbers to it, one per line, each line handed to the
// system in one write as soon as it is known.
class Writer {
 public:
  explicit Writer(std::string name);
  void write(const Number& nr);
  void close();

 private:
  void finish(const char* p, const char* end, std::ptrdiff_t n);

  std::string name_;
  os::File file_;
};

}  // namespace interclasare
