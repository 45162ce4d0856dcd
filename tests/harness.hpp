// Runs the program's reader and merge on files, with results shaped like the model's.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "merge.hpp"
#include "model.hpp"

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

// Merges two files into `out` and returns the bytes written and the error, if any.
inline model::Merged merge_files(const std::string& in1, const std::string& in2,
                                 const std::string& out, std::size_t block) {
  model::Merged m;
  std::filesystem::remove(out);  // an input bad from its start leaves no output at all
  try {
    interclasare::Reader f1(interclasare::os::name(in1), block);
    interclasare::Reader f2(interclasare::os::name(in2), block);
    interclasare::Merge merge(f1, f2);
    interclasare::Writer f3(interclasare::os::name(out), f1, f2);
    merge.into(f3);
    f1.close();
    f2.close();
    f3.close();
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
