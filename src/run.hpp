// The three files of a run: opened in order, checked against each other, merged and closed.
#pragma once

#include <cstddef>
#include <string>

#include "identity.hpp"
#include "merge.hpp"
#include "platform/files.hpp"
#include "platform/traits.hpp"
#include "reader.hpp"
#include "words.hpp"
#include "writer.hpp"

namespace interclasare {

// Merges the number files `nume1` and `nume2` of `files` into `nume3`, reading in blocks of
// `block` bytes by the text rules `rules`. `Files` is the system's in the program, the tests'
// interface where they fail its calls.
// A failure is an Error; the output then ends with a whole line, or is left as it was when no
// number was written.
template <class Files>
void merge_files(Files& files, const os::Name& nume1, const os::Name& nume2, const os::Name& nume3,
                 std::size_t block = Reader::default_block, text::Rules rules = Reader::rules) {
  Reader f1(files, nume1, block, rules);
  Reader f2(files, nume2, block, rules);
  const Identities inputs(files, {f1.fd(), nume1, f1.name()}, {f2.fd(), nume2, f2.name()});
  // The first numbers are read before the output is opened: an input bad from its first word
  // neither creates the output nor changes it.
  Merge<Reader, Writer<Files>> merge(f1, f2);
  Writer<Files> f3(files, nume3);
  inputs.refuse_as_output({f3.fd(), nume3, f3.name()});
  f3.start();

  // A failure from here on, the output's own or an input's, leaves an output that looks like a
  // result: say it is not one, and what it holds.
  try {
    merge.into(f3);
  } catch (const WriteError& e) {
    std::string message = std::string(e.what()) + "; " + incomplete(f3.name(), f3.numbers());
    if (e.line_cut()) message += "; " + last_line_cut(f3.name());
    throw Error(message);
  } catch (const Error& e) {
    throw Error(std::string(e.what()) + "; " + incomplete(f3.name(), f3.numbers()));
  }

  // All three are closed, in order; the output's failure is the one told, as its data may be
  // lost, while an input's failure comes after it was read whole.
  const os::Code closed1 = f1.close();
  const os::Code closed2 = f2.close();
  if (const os::Code closed3 = f3.close(); closed3 != 0) throw system_error(f3.name(), closed3);
  if (closed1 != 0) throw system_error(f1.name(), closed1);
  if (closed2 != 0) throw system_error(f2.name(), closed2);
}

}  // namespace interclasare
