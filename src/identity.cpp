// One file under two names: one rule per kind of file, on the identities the system gives.
#include "identity.hpp"

#include "platform/files.hpp"
#include "platform/traits.hpp"
#include "words.hpp"

namespace interclasare {

namespace {

using Kind = os::FileId::Kind;

os::FileId identify(os::Files& files, int fd, const std::string& name) {
  const os::Result<os::FileId> id = files.identify(fd);
  if (!id.ok()) throw system_error(name, id.error);
  return id.value;
}

// An open file's identity; a device opened under a file name (nul.txt) is refused. The name
// alone does not decide: a system that maps fewer names opens a file there.
os::FileId identify(os::Files& files, const Opened& f) {
  const os::FileId id = identify(files, f.fd, f.name);
  if (id.kind == Kind::character || id.kind == Kind::terminal) {
    // Not reached here: device names are Windows' (Wine's rows reach them).
    if (const std::string device = os::name_fault(f.path).device; !device.empty()) {
      throw is_a_device(f.name, device);
    }
  }
  return id;
}

// Whether two identities are one file.
bool same(const os::FileId& a, const os::FileId& b) {
  // Two device nodes may name one disk, and /dev/tty the terminal under its own name.
  if (a.kind == b.kind && (a.kind == Kind::block || a.kind == Kind::terminal) &&
      a.device_named == b.device_named) {
    return true;
  }
  return os::same_file(a, b);
}

// A regular file or a disk can be read from its start by each of two descriptors, and a device
// that is no terminal gives each what it gives (/dev/null: nothing). A pipe, a FIFO or a
// terminal would split its bytes between them.
bool readable_twice(Kind k) {
  return k == Kind::regular || k == Kind::block || k == Kind::character;
}

// What is written to a character device (a terminal, /dev/null) never comes back to be read.
bool written_comes_back(Kind k) { return k != Kind::character && k != Kind::terminal; }

}  // namespace

Identities::Identities(os::Files& files, const Opened& f1, const Opened& f2)
    : files_(files),
      id1_(identify(files, f1)),
      id2_(identify(files, f2)),
      name1_(f1.name),
      name2_(f2.name) {
  if (!readable_twice(id1_.kind) && same(id1_, id2_)) throw read_twice(f2.name, f1.name);
  // Read now, so that a failure leaves no output behind.
  names_ = identify(files, os::standard_input, standard_input_name);
  // Closed, they are no file: nothing to refuse.
  output_ = files.identify(os::standard_output).value;
  errors_ = files.identify(os::standard_error).value;
  // The questions went into the regular file standard output writes to: as an input, it would
  // be read with them. Refused before the output is made.
  if (output_.kind == Kind::regular) {
    if (same(id1_, output_)) throw is_where_text_goes(f1.name, standard_output_name);
    if (same(id2_, output_)) throw is_where_text_goes(f2.name, standard_output_name);
  }
}

void Identities::refuse_as_output(const Opened& f3) const {
  const os::FileId out = identify(files_, f3);
  if (!written_comes_back(out.kind)) return;
  if (same(id1_, out)) throw is_an_input(f3.name, name1_);
  if (same(id2_, out)) throw is_an_input(f3.name, name2_);
  // The names came from standard input: a pipe or a file there is an input too.
  if (same(names_, out)) throw is_standard_input(f3.name);
  if (out.kind != Kind::regular) return;
  if (same(output_, out)) throw is_where_text_goes(f3.name, standard_output_name);
  if (same(errors_, out)) throw is_where_text_goes(f3.name, standard_error_name);
}

}  // namespace interclasare
