// The two-way merge of two sorted number files into a third.
#pragma once

#include "number.hpp"
#include "reader.hpp"
#include "writer.hpp"

namespace interclasare {

// The merge of `f1` and `f2`. Making it reads the first number of each, so that an input bad
// from its first word can be refused before the output is opened.
class Merge {
 public:
  Merge(Reader& f1, Reader& f2);

  // Writes every number of both inputs to `f3` in non-decreasing order; on a tie, f1's first.
  void into(Writer& f3);

 private:
  Reader& f1_;
  Reader& f2_;
  Number nr1_;
  Number nr2_;
  bool more1_;
  bool more2_;
};

}  // namespace interclasare
