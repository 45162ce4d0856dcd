// Runs the program's reader and merge on files, with results shaped like the model's.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue.hpp"
#include "model.hpp"
#include "names_model.hpp"
#include "reader.hpp"
#include "run.hpp"
#include "words.hpp"

namespace harness {

// The system's files, for the rows that read and write real ones.
inline interclasare::os::SystemFiles& system_files() {
  static interclasare::os::SystemFiles files;
  return files;
}

// `bytes` handed over as a file or a pipe might: at most pieces[i] on the i-th read (the last
// piece again after them), never more than asked.
inline interclasare::text::Bytes given(std::string bytes, std::vector<std::size_t> pieces) {
  return [bytes = std::move(bytes), pieces = std::move(pieces), at = std::size_t{0},
          reads = std::size_t{0}](char* to, std::size_t size) mutable {
    const std::size_t piece = pieces.empty() ? size : pieces.at(std::min(reads, pieces.size() - 1));
    ++reads;
    const std::size_t n = std::min({size, piece, bytes.size() - at});
    std::copy_n(bytes.data() + at, n, to);
    at += n;
    return interclasare::os::Result<std::size_t>{n, 0};
  };
}

// The splits each in-process row is read with: all a read asks, a byte a read, and uneven.
inline const std::vector<std::vector<std::size_t>> splits = {{}, {1}, {2, 5, 1, 3}};

// The text rules of a number file, with or without Ctrl-Z as its end, whatever this system's.
inline interclasare::text::Rules rules(bool ctrl_z_ends) {
  return interclasare::text::Rules::numbers(ctrl_z_ends);
}

// The numbers the reader that `make` opens yields, and the error that stopped it, if any. A
// number whose text is not its plain decimal form is reported as an error too.
template <class Make>
model::Parsed numbers_of(Make make) {
  model::Parsed r;
  try {
    const std::unique_ptr<interclasare::Reader> reader = make();
    for (interclasare::Number nr; reader->next(nr);) {
      r.numbers.push_back(nr.value);
      if (nr.digits() != std::to_string(nr.value)) {
        r.error = "text \"" + std::string(nr.digits()) + "\" for " + std::to_string(nr.value);
        return r;
      }
    }
    if (reader->close() != 0) r.error = "close failed";
  } catch (const interclasare::Error& e) {
    r.error = e.what();
  }
  return r;
}

// What the file at `path` yields.
inline model::Parsed read_all(const std::string& path, std::size_t block,
                              bool ctrl_z_ends = interclasare::os::ctrl_z_ends_text) {
  return numbers_of([&] {
    return std::make_unique<interclasare::Reader>(system_files(), interclasare::os::name(path),
                                                  block, rules(ctrl_z_ends));
  });
}

// What `bytes`, handed over in `pieces`, yield, as a file that messages call "in".
inline model::Parsed read_bytes(const std::string& bytes, const std::vector<std::size_t>& pieces,
                                std::size_t block,
                                bool ctrl_z_ends = interclasare::os::ctrl_z_ends_text) {
  return numbers_of([&] {
    return std::make_unique<interclasare::Reader>("in", given(bytes, pieces), block,
                                                  rules(ctrl_z_ends));
  });
}

// Merges two files into `out` as the program does and returns the bytes written and the
// error, if any.
inline model::Merged merge_files(const std::string& in1, const std::string& in2,
                                 const std::string& out, std::size_t block,
                                 bool ctrl_z_ends = interclasare::os::ctrl_z_ends_text) {
  model::Merged m;
  std::filesystem::remove(out);  // an input bad from its start leaves no output at all
  try {
    interclasare::merge_files(system_files(), interclasare::os::name(in1),
                              interclasare::os::name(in2), interclasare::os::name(out), block,
                              rules(ctrl_z_ends));
  } catch (const interclasare::Error& e) {
    m.error = e.what();
  }
  std::ifstream written(out, std::ios::binary);
  std::ostringstream bytes;
  bytes << written.rdbuf();
  m.out = bytes.str();
  return m;
}

// The three names the dialogue makes of what `answers` hand over, read by `kind` as from that
// source, or the refusal that stops them, shaped like the names model's outcome.
inline names_model::Outcome names_of(interclasare::Answers& answers,
                                     interclasare::grammar::Kind kind) {
  namespace words = interclasare::words;
  names_model::Outcome out;
  try {
    for (const words::Question& question : {words::first, words::second, words::output}) {
      interclasare::grammar::Word w =
          interclasare::grammar::read(kind, answers, interclasare::os::answer_max);
      out.names.push_back(interclasare::os::display(
          interclasare::answer_name(std::move(w), question.answer, answers.encoded())));
    }
  } catch (const interclasare::Error& e) {
    out.error = e.what();
  }
  return out;
}

// Of what `fd` holds.
inline names_model::Outcome names_from(int fd, interclasare::grammar::Kind kind) {
  interclasare::Screen screen;
  interclasare::Answers answers(screen, fd);
  return names_of(answers, kind);
}

// Of `bytes`, handed over in `pieces` as given() does.
inline names_model::Outcome names_from(std::string bytes, std::vector<std::size_t> pieces,
                                       interclasare::grammar::Kind kind) {
  interclasare::Screen screen;
  interclasare::Answers answers(screen, given(std::move(bytes), std::move(pieces)));
  return names_of(answers, kind);
}

}  // namespace harness
