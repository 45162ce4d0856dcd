// One file under two names: which open files may not be the same, decided by what is open.
#pragma once

#include <string>

namespace interclasare {

// An open file as the checks see it: its descriptor and its name as messages show it.
struct Opened {
  int fd;
  const std::string& name;
};

// Refuses two inputs that are one file which cannot be read twice from its start (a pipe, a
// FIFO, a terminal), before either is read: its numbers would be split between the two by
// timing.
void refuse_one_stream_twice(const Opened& f1, const Opened& f2);

// Refuses an output that is one of the inputs or the standard input the names came from,
// before it is emptied: writing it would destroy what is still to be read.
void refuse_output_that_is_read(const Opened& f3, const Opened& f1, const Opened& f2);

}  // namespace interclasare
