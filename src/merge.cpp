// The two-way merge: the smaller current number first, the first file's on a tie.
#include "merge.hpp"

#include <cerrno>

#include "error.hpp"
#include "os.hpp"

namespace interclasare {

namespace {

// Copies `nr` and the rest of `in` to `out`.
void drain(Reader& in, Number& nr, Writer& out) {
  do {
    out.write(nr);
  } while (in.next(nr));
}

// A pipe named twice would split its numbers between the two inputs by timing.
Reader& apart_from(Reader& f2, const Reader& f1) {
  const int same = os::same_stream(f1.fd(), f2.fd());
  if (same < 0) throw system_error(f2.name(), errno);
  if (same != 0) {
    throw Error(f2.name() + ": este chiar fisierul de intrare " + f1.name() +
                ", care nu poate fi citit de doua ori");
  }
  return f2;
}

}  // namespace

Merge::Merge(Reader& f1, Reader& f2)
    : f1_(f1), f2_(apart_from(f2, f1)), more1_(f1.next(nr1_)), more2_(f2.next(nr2_)) {}

void Merge::into(Writer& f3) {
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
