// The two-way merge of two sorted sources of numbers into one sink.
#pragma once

#include "number.hpp"
#include "reader.hpp"
#include "writer.hpp"

namespace interclasare {

// The merge of `f1` and `f2`, any sources whose next(Number&) gives their numbers in order, into
// a sink whose write(Number&) takes them. Making it reads the first number of each, so that an
// input bad from its first word can be refused before the output is opened.
template <class In, class Out>
class Merge {
 public:
  Merge(In& f1, In& f2) : f1_(f1), f2_(f2), more1_(f1.next(nr1_)), more2_(f2.next(nr2_)) {}

  // Writes every number of both inputs to `f3` in non-decreasing order; on a tie, f1's first.
  // Flattened: the reader's and the writer's short paths inlined here, where they are the loop.
  [[gnu::flatten]] void into(Out& f3) {
    // Kept in locals, which live in registers across the calls, rather than in members.
    bool more1 = more1_;
    bool more2 = more2_;
    while (more1 && more2) {
      if (nr1_.value <= nr2_.value) {  // on a tie the first file goes first
        f3.write(nr1_);
        more1 = f1_.next(nr1_);
      } else {
        f3.write(nr2_);
        more2 = f2_.next(nr2_);
      }
    }
    if (more1) drain(f1_, nr1_, f3);
    if (more2) drain(f2_, nr2_, f3);
  }

 private:
  // Copies `nr` and the rest of `in` to `out`.
  [[gnu::flatten]] static void drain(In& in, Number& nr, Out& out) {
    do {
      out.write(nr);
    } while (in.next(nr));
  }

  In& f1_;
  In& f2_;
  Number nr1_;
  Number nr2_;
  bool more1_;
  bool more2_;
};

// The program's merge, of files, made once in its own unit.
extern template class Merge<Reader, Writer<os::SystemFiles>>;

}  // namespace interclasare
