// The three files of a run: opened in order, checked against each other, merged and closed.
#pragma once

#include <cstddef>

#include "platform/traits.hpp"
#include "reader.hpp"

namespace interclasare {

// Merges the number files `nume1` and `nume2` into `nume3`, reading in blocks of `block` bytes
// by the text rules `rules`.
// A failure is an Error; the output then ends with a whole line, or is left as it was when no
// number was written.
void merge_files(const os::Name& nume1, const os::Name& nume2, const os::Name& nume3,
                 std::size_t block = Reader::default_block, text::Rules rules = Reader::rules);

}  // namespace interclasare
