// The program's two-way merge: of number files, into a number file.
#include "merge.hpp"

namespace interclasare {

template class Merge<Reader, Writer<os::SystemFiles>>;

}  // namespace interclasare
