// One file under two names: which open files may not be the same, decided by what is open.
#pragma once

#include <string>

#include "platform/files.hpp"

namespace interclasare {

// An open file as the checks see it: its descriptor, its name as given and as messages show it.
struct Opened {
  int fd;
  const os::Name& path;
  const std::string& name;
};

// The identities of the two inputs and of the standard input the names came from, read from
// `files` once they are open and before anything is read from them.
class Identities {
 public:
  // Refuses two inputs that are one file which cannot be read twice from its start (a pipe, a
  // FIFO, a terminal): its numbers would be split between the two by timing. /dev/null may be
  // both. Refuses an input that is the regular file standard output writes to, which holds the
  // questions. Refuses a file name that the system took for a device.
  Identities(os::Files& files, const Opened& f1, const Opened& f2);

  // Refuses an output that is one of the inputs or standard input, before it is emptied:
  // writing it would destroy what is still to be read. Refuses an output that is the regular
  // file standard output or error writes to: the numbers and the program's text would overwrite
  // each other there (a pipe or a terminal there is a fair use: `... /dev/stdout | less`). Refuses
  // a file name that the system took for a device, where the numbers would go unseen.
  void refuse_as_output(const Opened& f3) const;

 private:
  os::Files& files_;
  os::FileId id1_;
  os::FileId id2_;
  os::FileId names_;
  os::FileId output_;  // standard output and error, where the program's own text goes
  os::FileId errors_;
  std::string name1_;
  std::string name2_;
};

}  // namespace interclasare
