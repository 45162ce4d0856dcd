// Runs the program's reader and merge on files, with results shaped like the model's.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "model.hpp"
#include "reader.hpp"
#include "reasons.hpp"
#include "run.hpp"

namespace harness {

// The numbers read from `path` and the error that stopped the reader, if any.
// A number whose text is not its plain decimal form is reported as an error too.
inline model::Parsed read_all(const std::string& path, std::size_t block) {
  model::Parsed r;
  try {
    interclasare::Reader reader(interclasare::os::name(path), block);
    for (interclasare::Number nr; reader.next(nr);) {
      r.numbers.push_back(nr.value);
      if (nr.digits() != std::to_string(nr.value)) {
        r.error = "text \"" + std::string(nr.digits()) + "\" for " + std::to_string(nr.value);
        return r;
      }
    }
    reader.close();
  } catch (const interclasare::Error& e) {
    r.error = e.what();
  }
  return r;
}

// Merges two files into `out` as the program does and returns the bytes written and the
// error, if any.
inline model::Merged merge_files(const std::string& in1, const std::string& in2,
                                 const std::string& out, std::size_t block) {
  model::Merged m;
  std::filesystem::remove(out);  // an input bad from its start leaves no output at all
  try {
    interclasare::merge_files(interclasare::os::name(in1), interclasare::os::name(in2),
                              interclasare::os::name(out), block);
  } catch (const interclasare::Error& e) {
    m.error = e.what();
  }
  std::ifstream written(out, std::ios::binary);
  std::ostringstream bytes;
  bytes << written.rdbuf();
  m.out = bytes.str();
  return m;
}

}  // namespace harness
