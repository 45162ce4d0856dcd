// One file under two names, by the identities the system gives: each rule in the test process,
// the identities chosen by a table, the same on every system.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "identity.hpp"
#include "platform/files.hpp"
#include "rows.hpp"
#include "words.hpp"

namespace identity_rules_test {

namespace os = interclasare::os;
using Kind = os::FileId::Kind;

// Files whose identities are given, by descriptor: 0 to 2 the standard streams, 3 and 4 the
// inputs, 5 the output. Nothing else is asked of them.
class Identified final : public os::Files {
 public:
  explicit Identified(const std::array<os::FileId, 6>& ids) : ids_(ids) {}
  os::Result<os::FileId> identify(int fd) override { return {ids_.at(fd), 0}; }
  os::Result<int> open_input(const os::Name& /*name*/) override { return {-1, EIO}; }
  os::Code await_input(int /*fd*/) override { return EIO; }
  os::Result<int> open_output(const os::Name& /*name*/) override { return {-1, EIO}; }
  os::Result<std::size_t> read(int /*fd*/, char* /*buf*/, std::size_t /*size*/) override {
    return {0, EIO};
  }
  os::Result<std::size_t> write(int /*fd*/, const char* /*data*/, std::size_t /*size*/) override {
    return {0, EIO};
  }
  os::Code close(int /*fd*/) override { return 0; }
  os::Result<std::uint64_t> offset(int /*fd*/) override { return {0, EIO}; }
  os::Code cut(int /*fd*/, std::uint64_t /*size*/) override { return EIO; }

 private:
  std::array<os::FileId, 6> ids_;
};

// File `n` of one file system, of kind `kind`; a device node stands for the device `named`.
os::FileId file(Kind kind, std::uint64_t n, std::uint64_t named = 0) {
  return {.kind = kind, .known = true, .device = 1, .file = {n, 0}, .device_named = named};
}
os::FileId regular(std::uint64_t n) { return file(Kind::regular, n); }
os::FileId pipe(std::uint64_t n) { return file(Kind::fifo, n); }

struct Row {
  std::string what;
  std::array<os::FileId, 6> ids;  // standard input, output and error, a.txt, b.txt, c.txt
  std::string error;              // empty: the three are taken
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.what; }

const os::FileId terminal = file(Kind::terminal, 20, 7);
const os::FileId null = file(Kind::character, 30, 3);
const std::string input_a = "c.txt: este chiar fisierul de intrare a.txt";

const std::vector<Row> rows = {
    {"three files apart", {pipe(1), terminal, terminal, regular(4), regular(5), regular(6)}, ""},
    // Read twice from its start: a file, a disk, a device that gives each what it gives.
    {"one regular file as both inputs",
     {pipe(1), terminal, terminal, regular(4), regular(4), regular(6)},
     ""},
    {"one disk under two nodes as both inputs",
     {pipe(1), terminal, terminal, file(Kind::block, 4, 9), file(Kind::block, 5, 9), regular(6)},
     ""},
    {"/dev/null as both inputs and the output",
     {pipe(1), terminal, terminal, null, null, null},
     ""},
    // Split between the two by timing: refused.
    {"one FIFO as both inputs",
     {regular(1), terminal, terminal, pipe(4), pipe(4), regular(6)},
     "b.txt: este chiar fisierul de intrare a.txt, care nu poate fi citit de doua ori"},
    {"one terminal under two nodes as both inputs",
     {pipe(1), terminal, terminal, file(Kind::terminal, 4, 8), file(Kind::terminal, 5, 8),
      regular(6)},
     "b.txt: este chiar fisierul de intrare a.txt, care nu poate fi citit de doua ori"},
    {"two terminals as the inputs",
     {pipe(1), terminal, terminal, file(Kind::terminal, 4, 8), file(Kind::terminal, 5, 9),
      regular(6)},
     ""},
    // Written, the output would destroy what is still to be read.
    {"the output the first input",
     {pipe(1), terminal, terminal, regular(4), regular(5), regular(4)},
     input_a},
    {"the output the second input",
     {pipe(1), terminal, terminal, regular(4), regular(5), regular(5)},
     "c.txt: este chiar fisierul de intrare b.txt"},
    {"the output the disk an input is, under another node",
     {pipe(1), terminal, terminal, file(Kind::block, 4, 9), regular(5), file(Kind::block, 6, 9)},
     input_a},
    {"the output the file the names came from",
     {regular(1), terminal, terminal, regular(4), regular(5), regular(1)},
     "c.txt: este chiar intrarea standard, de unde s-au citit numele"},
    {"the output the FIFO the names came from",
     {pipe(1), terminal, terminal, regular(4), regular(5), pipe(1)},
     "c.txt: este chiar intrarea standard, de unde s-au citit numele"},
    // What is written to a terminal or a device never comes back to be read.
    {"the output the terminal an input is",
     {pipe(1), terminal, terminal, terminal, regular(5), terminal},
     ""},
    // Where the program's own text goes, a regular file is no output; a pipe is a fair use.
    {"the output the file standard output writes to",
     {pipe(1), regular(2), terminal, regular(4), regular(5), regular(2)},
     "c.txt: este chiar fisierul in care se scrie iesirea standard"},
    {"the output the file standard error writes to",
     {pipe(1), terminal, regular(3), regular(4), regular(5), regular(3)},
     "c.txt: este chiar fisierul in care se scrie iesirea standard de erori"},
    // The questions went into it: an input read with them.
    {"the first input the file standard output writes to",
     {pipe(1), regular(4), terminal, regular(4), regular(5), regular(6)},
     "a.txt: este chiar fisierul in care se scrie iesirea standard"},
    {"the second input the file standard output writes to",
     {pipe(1), regular(5), terminal, regular(4), regular(5), regular(6)},
     "b.txt: este chiar fisierul in care se scrie iesirea standard"},
    {"an input the terminal standard output writes to",
     {pipe(1), terminal, terminal, terminal, regular(5), regular(6)},
     ""},
    {"the output the pipe standard output writes to",
     {regular(1), pipe(2), terminal, regular(4), regular(5), pipe(2)},
     ""},
    // Identities tell files apart only when the system knows them, on one file system.
    {"the same numbers on two file systems",
     {pipe(1), terminal, terminal, regular(4), regular(5),
      os::FileId{.kind = Kind::regular, .known = true, .device = 2, .file = {4, 0}}},
     ""},
    {"identities the system does not know",
     {pipe(1), terminal, terminal, os::FileId{.kind = Kind::fifo}, os::FileId{.kind = Kind::fifo},
      regular(6)},
     ""},
    // 128 bits, as ReFS gives them: the high half tells two files apart.
    {"files apart only in the high half of their number",
     {pipe(1), terminal, terminal, regular(4), regular(5),
      os::FileId{.kind = Kind::regular, .known = true, .device = 1, .file = {4, 1}}},
     ""},
};

class IdentityRules : public testing::TestWithParam<Row> {};

TEST_P(IdentityRules, RefuseOneFileUnderTwoNamesWhereReadingOrWritingItLosesNumbers) {
  const Row& row = GetParam();
  Identified files(row.ids);
  const os::Name a = os::name("a.txt");
  const os::Name b = os::name("b.txt");
  const os::Name c = os::name("c.txt");
  const std::string shown_a = "a.txt";
  const std::string shown_b = "b.txt";
  const std::string shown_c = "c.txt";
  std::string error;
  try {
    const interclasare::Identities inputs(files, {3, a, shown_a}, {4, b, shown_b});
    inputs.refuse_as_output({5, c, shown_c});
  } catch (const interclasare::Error& e) {
    error = e.what();
  }
  EXPECT_EQ(error, row.error);
}

INSTANTIATE_TEST_SUITE_P(Rows, IdentityRules, testing::ValuesIn(rows), test::row_name);

}  // namespace identity_rules_test
