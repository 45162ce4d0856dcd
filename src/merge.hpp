// The two-way merge of two sorted number files into a third.
#pragma once

#include "reader.hpp"
#include "writer.hpp"

namespace interclasare {

// Writes every number of `f1` and `f2` to `f3` in non-decreasing order; on a tie, `f1` first.
void merge(Reader& f1, Reader& f2, Writer& f3);

}  // namespace interclasare
