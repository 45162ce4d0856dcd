// The run's files failing at any call, in the test process: what it then says and what it
// leaves, the same on every system.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "failing_files.hpp"
#include "rows.hpp"
#include "run.hpp"
#include "support.hpp"

namespace file_failures_test {

namespace fs = std::filesystem;
namespace os = interclasare::os;

const std::string a = "1\n4\n9\n";
const std::string b = "2\n4\n5\n";
const std::string merged = "1\n2\n4\n4\n5\n9\n";

// What a run left: its error, c.txt (none when missing), and the rules that fired.
struct Outcome {
  std::string error;
  std::optional<std::string> out;
  std::set<std::string> fired;
};

// The test process in `dir` until the end of the scope, so that names are as typed there.
class InFolder {
 public:
  explicit InFolder(const fs::path& dir) : was_(fs::current_path()) { fs::current_path(dir); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;
  ~InFolder() { fs::current_path(was_); }

 private:
  fs::path was_;
};

// Merges a.txt and b.txt into c.txt, named as typed, in a fresh folder, with calls failing as
// `rules` say; c.txt holds `old` before, when given. Inputs changed are a failure of the test.
Outcome run(const std::string& rules, const std::optional<std::string>& old) {
  const test::TempDir dir;
  test::write_file(dir / "a.txt", a);
  test::write_file(dir / "b.txt", b);
  if (old) test::write_file(dir / "c.txt", *old);
  failing::Files files(rules);
  Outcome r;
  {
    const InFolder here(dir.path());
    try {
      interclasare::merge_files(files, os::name("a.txt"), os::name("b.txt"), os::name("c.txt"));
    } catch (const interclasare::Error& e) {
      r.error = e.what();
    }
  }
  if (fs::exists(dir / "c.txt")) r.out = test::read_file(dir / "c.txt");
  r.fired = files.fired();
  EXPECT_EQ(test::read_file(dir / "a.txt"), a);
  EXPECT_EQ(test::read_file(dir / "b.txt"), b);
  return r;
}

struct Row {
  std::string what;
  std::string rules;
  std::string error;
  std::optional<std::string> out;  // LF line ends; none: c.txt as it was before ("old")
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.what; }

const std::string eio = std::to_string(EIO);
const std::string enospc = std::to_string(ENOSPC);
const std::string io_error = "eroare de intrare/iesire";
const std::string no_space = "nu mai este spatiu pe dispozitiv";

const std::vector<Row> rows = {
    // A file system that reports a lost write only when the file is closed. All three are
    // closed, in order; the output's failure is the one named, as its data may be lost (a
    // network file system reports a full disk at the close); else the first input's.
    {"closing the output fails", "close c.txt 1 " + eio, "c.txt: " + io_error, merged},
    {"closing the first input fails", "close a.txt 1 " + eio, "a.txt: " + io_error, merged},
    {"closing the second input fails", "close b.txt 1 " + eio, "b.txt: " + io_error, merged},
    {"closing the first input and the output fail",
     "close c.txt 1 " + enospc + ";close a.txt 1 " + eio, "c.txt: " + no_space, merged},
    {"closing the second input and the output fail",
     "close c.txt 1 " + enospc + ";close b.txt 1 " + eio, "c.txt: " + no_space, merged},
    {"closing both inputs fails", "close b.txt 1 " + enospc + ";close a.txt 1 " + eio,
     "a.txt: " + io_error, merged},
    // Writes and reads that fail, or do part of their work.
    {"emptying the output fails: it is left as it was", "cut c.txt 1 " + eio, "c.txt: " + io_error,
     std::nullopt},
    {"a write taken in part and finished by its retry", "write c.txt 2 0", "", merged},
    // The output's own failure says what it holds, as an input's does.
    {"a write taken in part whose retry fails is cut back to whole lines",
     "write c.txt 3 0;write c.txt 4 " + eio,
     "c.txt: " + io_error + "; c.txt este incomplet, are doar 2 numere", "1\n2\n"},
    {"the first line taken in part, its retry failing: the file is emptied again",
     "write c.txt 1 0;write c.txt 2 " + eio,
     "c.txt: " + io_error + "; c.txt este incomplet, are doar 0 numere", ""},
    {"a write that takes nothing and gives no error", "write c.txt 3 -1",
     "c.txt: " + io_error + "; c.txt este incomplet, are doar 2 numere", "1\n2\n"},
    {"a write taken in part whose retry takes nothing is cut back",
     "write c.txt 3 0;write c.txt 4 -1",
     "c.txt: " + io_error + "; c.txt este incomplet, are doar 2 numere", "1\n2\n"},
    {"a full disk after one line", "write c.txt 2 " + enospc,
     "c.txt: " + no_space + "; c.txt este incomplet, are doar un numar", "1\n"},
    // The part of a line written cannot be taken back: the message says the last line is cut.
    {"a write taken in part, its retry failing, and the cut back failing too",
     "write c.txt 3 0;write c.txt 4 " + eio + ";cut c.txt 2 " + eio,
     "c.txt: " + io_error +
         "; c.txt este incomplet, are doar 2 numere; ultimul rand din c.txt a ramas taiat si nu "
         "a putut fi scos",
     "1\n2\n4"},
    {"a write taken in part, its retry failing, and the output's offset unknown",
     "write c.txt 3 0;write c.txt 4 " + eio + ";offset c.txt 1 " + eio,
     "c.txt: " + io_error +
         "; c.txt este incomplet, are doar 2 numere; ultimul rand din c.txt a ramas taiat si nu "
         "a putut fi scos",
     "1\n2\n4"},
    {"a read error in the middle of an input", "read a.txt 2 " + eio,
     "a.txt: " + io_error + "; c.txt este incomplet, are doar 6 numere", merged},
    {"an input that cannot be waited for", "await b.txt 1 " + eio, "b.txt: " + io_error,
     std::nullopt},
    // The files' identities cannot be read: the failure is named, nothing is claimed of them.
    {"an input whose identity cannot be read", "identify b.txt 1 " + eio, "b.txt: " + io_error,
     std::nullopt},
    {"standard input whose identity cannot be read leaves no output behind",
     "identify /in 1 " + eio, "intrarea standard: " + io_error, std::nullopt},
    {"an output whose identity cannot be read", "identify c.txt 1 " + eio, "c.txt: " + io_error,
     std::nullopt},
    // Closed, standard output and error are no file, and nothing to refuse.
    {"standard output and error whose identities cannot be read",
     "identify /out 1 " + eio + ";identify /err 1 " + eio, "", merged},
    {"an output that cannot be opened", "open c.txt 1 " + std::to_string(EACCES),
     "c.txt: permisiune refuzata", std::nullopt},
#ifndef _WIN32
    {"an error the program has no words of its own for", "read b.txt 1 121",
     "b.txt: eroare de sistem: Remote I/O error", std::nullopt},
#endif
};

class FileFailures : public testing::TestWithParam<Row> {};

TEST_P(FileFailures, SayWhatFailedAndLeaveWholeLines) {
  const Row& row = GetParam();
  const Outcome r = run(row.rules, "old\n");
  EXPECT_EQ(r.error, row.error);
  EXPECT_EQ(r.out, row.out ? test::native(*row.out) : "old\n");
  EXPECT_FALSE(r.fired.empty()) << "no rule fired: the row tests nothing";
}

INSTANTIATE_TEST_SUITE_P(Rows, FileFailures, testing::ValuesIn(rows), test::row_name);

// Every failure point, swept: each call on each file the run touches fails at its first time,
// then its second, and so on until the run no longer reaches it, with each way it can fail.
// Whatever fails where, the run ends with the merge done and nothing said, or one error; the
// inputs as they were; the output as it was or holding whole lines of the merge, unless the
// error says its last is cut.
TEST(FileFailures, EveryFailurePointEndsInTheResultOrOneErrorAndWholeLines) {
  // How the N-th call fails, as the rules say it (0: takes one byte, -1: nothing), and how the
  // call after it then, if at all.
  struct Way {
    int nth;
    int next = 0;
  };
  struct Point {
    std::string call;
    std::vector<Way> ways;
  };
  const std::vector<Point> points = {
      {"open", {{EIO}, {EACCES}, {ENOSPC}}},
      {"await", {{EIO}}},
      {"read", {{EIO}, {0}}},  // a read that gives nothing is a file's end
      {"write", {{EIO}, {ENOSPC}, {0}, {-1}, {0, ENOSPC}, {0, -1}}},
      {"cut", {{EIO}, {ENOSPC}}},
      {"identify", {{EIO}, {EOVERFLOW}}},
      {"offset", {{EIO}, {ESPIPE}}},
      {"close", {{EIO}, {ENOSPC}}},
  };
  const std::string old = "9\n";  // the output before the run
  std::set<std::string> reached;  // "CALL FILE" that failed at least once
  for (const Point& point : points) {
    for (const std::string file : {"a.txt", "b.txt", "c.txt", "/in", "/out", "/err"}) {
      for (const Way& way : point.ways) {
        for (int nth = 1;; ++nth) {
          const auto one = [&](int n, int e) {
            return point.call + ' ' + file + ' ' + std::to_string(n) + ' ' + std::to_string(e);
          };
          const std::string rule =
              one(nth, way.nth) + (way.next != 0 ? ';' + one(nth + 1, way.next) : "");
          SCOPED_TRACE(rule);
          const Outcome r = run(rule, old);
          ASSERT_TRUE(r.out);
          const std::string& out = *r.out;
          if (r.error.empty()) {
            EXPECT_EQ(out, test::native(merged));
          } else {
            EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
            const bool cut_told = r.error.find("a ramas taiat") != std::string::npos;
            EXPECT_TRUE(out == old || test::native(merged).starts_with(out)) << out;
            EXPECT_TRUE(out.empty() || out.ends_with('\n') || cut_told) << out << r.error;
            // Said incomplete, the output holds just the whole lines the error counts.
            if (const std::size_t at = r.error.find("este incomplet, are doar ");
                at != std::string::npos) {
              const std::string count =
                  r.error.substr(at + 25, r.error.find_first_of(" ;", at + 25) - at - 25);
              const auto lines = std::count(out.begin(), out.end(), '\n');
              EXPECT_EQ(count == "un" ? 1 : std::stol(count), lines) << r.error;
            }
          }
          if (r.fired.empty()) break;  // the run never made an N-th such call
          reached.insert(point.call + ' ' + file);
          ASSERT_LT(nth, 50) << "the call is made without end";
        }
      }
    }
  }
  // The calls every run makes were failed: the sweep is no sweep of nothing.
  for (const std::string must :
       {"open a.txt", "await a.txt", "read a.txt", "close a.txt", "open b.txt", "read b.txt",
        "close b.txt", "identify a.txt", "identify /in", "identify /out", "identify /err",
        "open c.txt", "identify c.txt", "cut c.txt", "write c.txt", "close c.txt"}) {
    EXPECT_TRUE(reached.contains(must)) << must << " never failed";
  }
}

}  // namespace file_failures_test
