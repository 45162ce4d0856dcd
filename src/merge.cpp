// The two-way merge: the smaller current number first, the first file's on a tie.
#include "merge.hpp"

namespace interclasare {

namespace {

// Copies `nr` and the rest of `in` to `out`.
void drain(Reader& in, Number& nr, Writer& out) {
  do {
    out.write(nr);
  } while (in.next(nr));
}

}  // namespace

void merge(Reader& f1, Reader& f2, Writer& f3) {
  Number nr1;
  Number nr2;
  bool more1 = f1.next(nr1);
  bool more2 = f2.next(nr2);
  while (more1 && more2) {
    if (nr1.value <= nr2.value) {  // on a tie the first file goes first
      f3.write(nr1);
      more1 = f1.next(nr1);
    } else {
      f3.write(nr2);
      more2 = f2.next(nr2);
    }
  }
  if (more1) drain(f1, nr1, f3);
  if (more2) drain(f2, nr2, f3);
}

}  // namespace interclasare
