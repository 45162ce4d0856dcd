// The two-way merge: the smaller current number first, the first file's on a tie.
#include "merge.hpp"

namespace interclasare {

namespace {

// Copies `nr` and the rest of `in` to `out`.
[[gnu::flatten]] void drain(Reader& in, Number& nr, Writer& out) {
  do {
    out.write(nr);
  } while (in.next(nr));
}

}  // namespace

Merge::Merge(Reader& f1, Reader& f2)
    : f1_(f1), f2_(f2), more1_(f1.next(nr1_)), more2_(f2.next(nr2_)) {}

// Flattened: the reader's and the writer's short paths inlined here, where they are the loop.
[[gnu::flatten]] void Merge::into(Writer& f3) {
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

}  // namespace interclasare
