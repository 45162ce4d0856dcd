// Runs the program's reader and merge on files, with results shaped like the model's.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dialogue.hpp"
#include "model.hpp"
#include "names_model.hpp"
#include "reader.hpp"
#include "run.hpp"
#include "words.hpp"

namespace harness {

// The text rules of a number file, with or without Ctrl-Z as its end, whatever this system's.
inline interclasare::text::Rules rules(bool ctrl_z_ends) {
  return interclasare::text::Rules::numbers(ctrl_z_ends);
}

// The numbers read from `path` and the error that stopped the reader, if any.
// A number whose text is not its plain decimal form is reported as an error too.
inline model::Parsed read_all(const std::string& path, std::size_t block,
                              bool ctrl_z_ends = interclasare::os::ctrl_z_ends_text) {
  model::Parsed r;
  try {
    interclasare::Reader reader(interclasare::os::name(path), block, rules(ctrl_z_ends));
    for (interclasare::Number nr; reader.next(nr);) {
      r.numbers.push_back(nr.value);
      if (nr.digits() != std::to_string(nr.value)) {
        r.error = "text \"" + std::string(nr.digits()) + "\" for " + std::to_string(nr.value);
        return r;
      }
    }
    if (reader.close() != 0) r.error = "close failed";
  } catch (const interclasare::Error& e) {
    r.error = e.what();
  }
  return r;
}

// Merges two files into `out` as the program does and returns the bytes written and the
// error, if any.
inline model::Merged merge_files(const std::string& in1, const std::string& in2,
                                 const std::string& out, std::size_t block,
                                 bool ctrl_z_ends = interclasare::os::ctrl_z_ends_text) {
  model::Merged m;
  std::filesystem::remove(out);  // an input bad from its start leaves no output at all
  try {
    interclasare::merge_files(interclasare::os::name(in1), interclasare::os::name(in2),
                              interclasare::os::name(out), block, rules(ctrl_z_ends));
  } catch (const interclasare::Error& e) {
    m.error = e.what();
  }
  std::ifstream written(out, std::ios::binary);
  std::ostringstream bytes;
  bytes << written.rdbuf();
  m.out = bytes.str();
  return m;
}

// The three names the dialogue makes of what `fd` holds, read by `kind` as from that source, or
// the refusal that stops them, shaped like the names model's outcome.
inline names_model::Outcome names_from(int fd, interclasare::grammar::Kind kind) {
  namespace words = interclasare::words;
  names_model::Outcome out;
  interclasare::Screen screen;
  interclasare::Answers answers(screen, fd);
  try {
    for (const words::Question& question : {words::first, words::second, words::output}) {
      interclasare::grammar::Word w =
          interclasare::grammar::read(kind, answers, interclasare::os::answer_max);
      out.names.push_back(interclasare::os::display(
          interclasare::answer_name(std::move(w), question.answer, answers.utf16())));
    }
  } catch (const interclasare::Error& e) {
    out.error = e.what();
  }
  return out;
}

}  // namespace harness
