// Failures of the system, forced for real, end to end: files that cannot be opened, read,
// written or closed, a full disk, limits.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <regex>
#include <set>

#include "program.hpp"

namespace {

using namespace end_to_end;  // NOLINT(google-build-using-namespace): the harness of these tables

std::vector<Case> failure_rows() {
  std::vector<Case> rows = {
      // Inputs that cannot be opened: the output is neither created nor emptied.
      {.what = "a missing first input",
       .files = abc,
       .names = {"lipsa.txt", "b.txt", "c.txt"},
       .status = 1,
       .err = "interclasare: lipsa.txt" + no_file},
      {.what = "a missing second input leaves an existing output alone",
       .files = {{"a.txt", "1\n"}, {"c.txt", "old\n"}},
       .names = {"a.txt", "lipsa.txt", "c.txt"},
       .status = 1,
       .err = "interclasare: lipsa.txt" + no_file},
      {.what = "an output in a missing folder",
       .files = abc,
       .names = {"a.txt", "b.txt", "nu/c.txt"},
       .status = 1,
       .err = "interclasare: nu/c.txt: nu exista directorul nu\n"},
      {.what = "a folder as the first input",
       .files = {abc[1], {"d/", ""}},
       .names = {"d", "b.txt", "c.txt"},
       .status = 1,
       .err = "interclasare: d: este un director\n"},
      {.what = "a folder as the first input is refused before the second is opened",
       .files = {{"d/", ""}},
       .names = {"d", "lipsa.txt", "c.txt"},
       .status = 1,
       .err = "interclasare: d: este un director\n"},
      {.what = "a folder as the output",
       .files = {abc[0], abc[1], {"d/", ""}},
       .names = {"a.txt", "b.txt", "d"},
       .status = 1,
       .err = "interclasare: d: este un director\n"},
  };
#ifndef _WIN32
  std::string thousands;  // 1000 .. 1999, five bytes a line
  for (int i = 1000; i < 2000; ++i) thousands += std::to_string(i) + '\n';
  // A preloaded allocator replaces the C library's, not one the program defines itself (a
  // sanitizer's); valgrind's replaces it in turn, so those rows are bare.
  const std::string libc_allocator = "! nm -D " + quote(exe_path()) + " | grep -qE ' [TW] malloc$'";
  const std::vector<Case> posix = {
      // A name ending in / names a folder: none is made, and the reason says which is wrong.
      {.what = "an output ending in / where no such folder is",
       .files = abc,
       .names = {"a.txt", "b.txt", "lipsa/"},
       .status = 1,
       .err = "interclasare: lipsa/: un nume de fisier nu se poate termina cu /, iar un astfel de "
              "director nu exista\n"},
      {.what = "a full device as the output",
       .files = abc,
       .names = {"a.txt", "b.txt", "/dev/full"},
       .status = 1,
       .err = "interclasare: /dev/full: nu mai este spatiu pe dispozitiv; /dev/full este "
              "incomplet, are doar 0 numere\n"},
      // Whole lines whatever stops the writing; the limit is 1024 bytes, 204 lines of five.
      {.what = "a file-size limit is an error, and the output ends with a whole line",
       .files = {{"a.txt", thousands}, {"b.txt", ""}},
       .names = {"a.txt", "b.txt", "c.txt"},
       .status = 1,
       .err = "interclasare: c.txt: fisier prea mare; c.txt este incomplet, are doar 204 "
              "numere\n",
       .out = thousands.substr(0, std::size_t{204} * 5),
       .prefix = "prlimit --fsize=1024 ",
       .bare = true},
      {.what = "a path through a file",
       .files = abc,
       .names = {"a.txt/x", "b.txt", "c.txt"},
       .status = 1,
       .err = "interclasare: a.txt/x: o parte a caii nu este un director\n"},
      // Out of memory: one line, and no output made.
      {.what = "memory that runs out is said in one line",
       .files = abc,
       .names = {"a.txt", "b.txt", "c.txt"},
       .status = 1,
       .err = "interclasare: memorie insuficienta\n",
       .prefix = "LD_PRELOAD=" MALLOC_ERRNO " INTERCLASARE_MALLOC_FAIL_OVER=65536 ",
       .bare = true,
       .needs = libc_allocator},
      // An allocator may leave errno set when it succeeds: the reason is the open's own.
      {.what = "an allocator that sets errno does not change why an input is refused",
       .files = {{"b.txt", "1\n"}},
       .names = {"a.txt", "b.txt", "c.txt"},
       .status = 1,
       .err = "interclasare: a.txt" + no_file,
       .prefix = "LD_PRELOAD=" MALLOC_ERRNO " INTERCLASARE_MALLOC_ERRNO=12 ",
       .bare = true,
       .needs = libc_allocator},
      {.what = "an allocator that sets errno does not change why the output is refused",
       .files = abc,
       .names = {"a.txt", "b.txt", "d/c.txt"},
       .status = 1,
       .err = "interclasare: d/c.txt: nu exista directorul d\n",
       .prefix = "LD_PRELOAD=" MALLOC_ERRNO " INTERCLASARE_MALLOC_ERRNO=12 ",
       .bare = true,
       .needs = libc_allocator},
      // The Romanian reasons, each forced for real.
      {.what = "an output that cannot be changed (chattr +i)",
       .files = abc,
       .names = {"a.txt", "b.txt", "c.txt"},
       .status = 1,
       .err = "interclasare: c.txt: permisiune refuzata\n",
       .needs = "printf 'old\\n' > c.txt && chattr +i c.txt",
       .cleanup = "chattr -i c.txt"},
      {.what = "an output on a read-only file system",
       .files = {abc[0], abc[1], {"ro/", ""}},
       .names = {"a.txt", "b.txt", "ro/c.txt"},
       .status = 1,
       .err = "interclasare: ro/c.txt: sistem de fisiere doar pentru citire\n",
       .needs = "mount -t tmpfs -o ro,size=16k tmpfs ro",
       .cleanup = "umount ro"},
      {.what = "no file descriptor left for the output",
       .files = abc,
       .names = {"a.txt", "b.txt", "c.txt"},
       .status = 1,
       .err = "interclasare: c.txt: prea multe fisiere deschise\n",
       .prefix = "prlimit --nofile=5 ",
       .bare = true},
      {.what = "an input that is a symbolic link to itself",
       .files = abc,
       .names = {"loop", "b.txt", "c.txt"},
       .status = 1,
       .err = "interclasare: loop: prea multe legaturi simbolice\n",
       .setup = [](const fs::path& dir) { fs::create_symlink("loop", dir / "loop"); }},
      {.what = "a full device is fine when there is nothing to write",
       .files = {{"a.txt", ""}, {"b.txt", "\n"}},
       .names = {"a.txt", "b.txt", "/dev/full"}},
  };
  rows.insert(rows.end(), posix.begin(), posix.end());
#else
  const std::vector<Case> windows = {
      {.what = "a folder with a diacritic",
       .files = {{"dosar-ă/", ""}, {"b.txt", "2\n"}},
       .input = "\xEF\xBB\xBF"  // UTF-8 said so: Windows would not guess it
                "dosar-ă b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: dosar-ă: este un director\n"},
      // Reasons in Windows' own terms, not the C runtime's "invalid argument".
      {.what = "a character Windows forbids in the output's name",
       .files = abc,
       .names = {"a.txt", "b.txt", "c<d.txt"},
       .status = 1,
       .err = "interclasare: c<d.txt: Windows nu permite caracterul < intr-un nume de fisier\n"},
      {.what = "the question mark that cmd puts for a letter its code page lacks",
       .files = abc,
       .names = {"a.txt", "?coala.txt", "c.txt"},
       .status = 1,
       .err = "interclasare: ?coala.txt: Windows nu permite caracterul ? intr-un nume de fisier; "
              "cmd il pune in locul unei litere pe care pagina de cod a consolei nu o are (chcp "
              "65001)\n"},
      {.what = "an output whose last part is longer than 255 characters",
       .files = abc,
       .names = {"a.txt", "b.txt", std::string(256, 'n')},
       .status = 1,
       .err = "interclasare: " + std::string(256, 'n') + ": nume de fisier prea lung\n"},
      // A name that can only be a folder, a device, or nothing once Windows trims it.
      {.what = "a drive's current folder as the output",
       .files = abc,
       .names = {"a.txt", "b.txt", "C:"},
       .status = 1,
       .err = "interclasare: C:: este un director\n"},
      {.what = "an output ending in \\ where no such folder is",
       .files = abc,
       .names = {"a.txt", "b.txt", "lipsa\\"},
       .status = 1,
       .err = "interclasare: lipsa\\: un nume de fisier nu se poate termina cu \\, iar un astfel "
              "de director nu exista\n"},
      {.what = "the printer's port as the output",
       .files = abc,
       .names = {"a.txt", "b.txt", "lpt1"},
       .status = 1,
       .err = "interclasare: lpt1: Windows ia numele drept dispozitivul LPT1, care nu se deschide "
              "(nu exista un astfel de fisier sau director); alegeti alt nume\n"},
      {.what = "an output of blanks, which Windows trims to nothing",
       .files = abc,
       .input = "a.txt b.txt \"  \"\n",
       .status = 1,
       .err = "interclasare:   : Windows scoate spatiile si punctele de la sfarsitul unui nume, "
              "iar din acesta nu ramane nimic; alegeti alt nume\n"},
      {.what = "CON as an input where there is no console",
       .files = abc,
       .names = {"CON", "b.txt", "c.txt"},
       .status = 1,
       .err = "interclasare: CON: nu exista o consola, programul ruleaza fara fereastra\n"},
      {.what = "an input that another program holds open without sharing",
       .files = abc,
       .names = {"a.txt", "b.txt", "c.txt"},
       .status = 1,
       .err = "interclasare: a.txt: fisierul este deschis in alt program, care nu il imparte; "
              "inchideti-l acolo\n",
       .launcher = quote(seen(HOLDER)) + " a.txt"},
  };
  rows.insert(rows.end(), windows.begin(), windows.end());
#endif
  return rows;
}

}  // namespace

PROGRAM_TABLE(Failures, failure_rows);

#ifndef _WIN32
namespace {

TEST(Failures, AnUnreadableInputIsRefusedInRomanian) {
  // Root reads anything: as root the program runs as an unprivileged user, from a copy in a
  // folder of the test's own, which that user can reach. A private temporary folder (Debian's
  // libpam-tmpdir gives root /tmp/user/0, 0700) is not such a place: /tmp is, which every system
  // has.
  std::string as_nobody;
  fs::path under = fs::temp_directory_path();
  if (geteuid() == 0) {
    as_nobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    if (std::system((as_nobody + "true 2>/dev/null").c_str()) != 0) {
      GTEST_SKIP() << "running as root, and setpriv cannot drop to an unprivileged user here";
    }
    const auto reachable = [&](const fs::path& folder) {
      return std::system((as_nobody + "test -x " + quote(folder) + " 2>/dev/null").c_str()) == 0;
    };
    if (!reachable(under)) under = "/tmp";
    if (!reachable(under)) {
      GTEST_SKIP() << "neither the temporary folder nor /tmp is reachable by an unprivileged user";
    }
  }
  const test::TempDir dir(under);
  const test::TempDir bin(under);
  for (const fs::path& folder : {dir.path(), bin.path()}) {
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  }
  test::write_file(dir / "a.txt", "1\n");
  test::write_file(dir / "b.txt", "2\n");
  fs::permissions(dir / "a.txt", fs::perms::none);
  fs::copy_file(INTERCLASARE_EXE, bin / "interclasare");
  const std::string built = std::exchange(exe_path(), (bin / "interclasare").string());
  const Result r =
      run(dir.path(), {names_line({"a.txt", "b.txt", "c.txt"})}, "", "", no_coverage() + as_nobody);
  exe_path() = built;
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "interclasare: a.txt: permisiune refuzata\n");
  EXPECT_FALSE(fs::exists(dir / "c.txt"));
}

// How many numbers went into the pipe before its reader left depends on when it left: the
// count is said, whatever it is.
TEST(Failures, AnOutputFifoWhoseReaderGoesAwaySaysHowManyNumbersWentIn) {
  const test::TempDir dir;
  std::string many_ones;  // far more than a pipe holds, so writing goes on after the reader left
  for (int i = 0; i < 200000; ++i) many_ones += "1\n";
  test::write_file(dir / "a.txt", many_ones);
  test::write_file(dir / "b.txt", "");
  ASSERT_EQ(mkfifo((dir / "p").c_str(), 0600), 0);
  const Result r =
      run(dir.path(), {names_line({"a.txt", "b.txt", "p"})}, "", "", "head -c 1 p > /dev/null & ");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(std::regex_match(r.err, std::regex("interclasare: p: conducta inchisa la celalalt "
                                                 "capat; p este incomplet, are doar (un numar|"
                                                 "[0-9]+ (de )?numere)\n")))
      << r.err;
}

TEST(Failures, AFullFileSystemLeavesTheOutputWithWholeLines) {
  const test::TempDir dir;
  fs::create_directory(dir / "full");
  // A file system of exactly 64 KiB; mounting needs root, which CI has.
  if (std::system(
          ("mount -t tmpfs -o size=64k tmpfs " + quote(dir / "full") + " 2>/dev/null").c_str()) !=
      0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here (not root?)";
  }
  std::string numbers;  // seven bytes a line, 140 000 in all
  for (int i = 100000; i < 120000; ++i) numbers += std::to_string(i) + '\n';
  test::write_file(dir / "a.txt", numbers);
  test::write_file(dir / "b.txt", "");

  const Result r = run(dir.path(), {names_line({"a.txt", "b.txt", "full/c.txt"})});
  const std::string written = test::read_file(dir / "full/c.txt");
  EXPECT_EQ(std::system(("umount " + quote(dir / "full")).c_str()), 0);

  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "interclasare: full/c.txt: nu mai este spatiu pe dispozitiv; full/c.txt este "
            "incomplet, are doar 9362 de numere\n");
  EXPECT_TRUE(written == numbers.substr(0, std::size_t{65536} / 7 * 7))
      << written.size() << " bytes, ending " << testing::PrintToString(written.substr(65520));
}

}  // namespace
#endif

namespace {

// The system's calls under the files, swept where a process is the point: standard input, read
// by the dialogue before any file is open, and the calls the system layer makes and retries on
// its own. (What the run does when a file's call fails is swept in the test process.) Each call
// fails at its first time, then its second, and so on until the run no longer reaches it, with
// each way it can fail. Whatever fails where, the run ends with the merge done and nothing said,
// or status 1 and one error line; the inputs as they were; the output as it was or holding
// whole lines of the merge.
TEST(Failures, EverySystemCallFailingEndsInTheResultOrOneErrorAndWholeLines) {
  struct Point {
    std::string call;
    std::vector<std::string> files;
    std::vector<int> errors;  // 0: a short count, where the call can give one
  };
  const std::vector<std::string> inputs = {"a.txt", "b.txt"};
  const std::vector<std::string> all = {"a.txt", "b.txt", "c.txt"};
#ifndef _WIN32
  const std::vector<Point> points = {
      {"read", {"/in"}, {EIO, EINTR, 0}},
      {"fstat", {"/in"}, {EIO, EOVERFLOW}},
      {"lseek", {"/in"}, {EIO, ESPIPE}},
      // A signal first: the call is made again.
      {"open", all, {EINTR}},
      {"read", inputs, {EINTR}},
      {"write", {"c.txt"}, {EINTR}},
      {"ftruncate", {"c.txt"}, {EINTR}},
      // The layer's own look at what it opened, or is about to empty.
      {"fstat", all, {EIO}},
  };
#else
  // No signal cuts a Windows call short.
  const std::vector<Point> points = {
      {"read", {"/in"}, {EIO, 0}},
      {"fstat", {"/in"}, {EIO}},
      {"lseek", {"/in"}, {EIO, ESPIPE}},
      {"fstat", all, {EIO}},
  };
#endif
  const std::string a = "1\n3\n5\n";
  const std::string b = "2\n4\n";
  const std::string old = "9\n";  // the output before the run
  const std::string merged = "1\n2\n3\n4\n5\n";
  std::set<std::string> reached;  // "CALL FILE" that failed at least once
  for (const Point& point : points) {
    for (const std::string& file : point.files) {
      for (const int error : point.errors) {
        for (int nth = 1;; ++nth) {
          const std::string rule =
              point.call + ' ' + file + ' ' + std::to_string(nth) + ' ' + std::to_string(error);
          SCOPED_TRACE(rule);
          const test::TempDir dir;
          test::write_file(dir / "a.txt", a);
          test::write_file(dir / "b.txt", b);
          test::write_file(dir / "c.txt", old);
          const fs::path log = dir / "fired";
          // Words after the names, which the run gives back to standard input.
          const Result r = run_failing(dir.path(), {"a.txt b.txt c.txt\nrest\n"}, rule, log);
          const std::string out = test::read_file(dir / "c.txt");
          EXPECT_EQ(test::read_file(dir / "a.txt"), a);
          EXPECT_EQ(test::read_file(dir / "b.txt"), b);
          if (r.status == 0) {
            EXPECT_EQ(out, test::native(merged));
            EXPECT_EQ(r.err, "");
          } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_TRUE(r.err.starts_with("interclasare: ") && r.err.ends_with("\n") &&
                        std::count(r.err.begin(), r.err.end(), '\n') == 1)
                << r.err;
            EXPECT_TRUE(out == old || test::native(merged).starts_with(out)) << out;
            EXPECT_TRUE(out.empty() || out.ends_with('\n')) << out << r.err;
          }
          if (!fs::exists(log)) break;  // the run never made an N-th such call
          reached.insert(point.call + ' ' + file);
          EXPECT_LT(nth, 50) << "the call is made without end";
          if (nth >= 50) break;
        }
      }
    }
  }
  // The calls every run makes were failed: the sweep is no sweep of nothing.
  for (const std::string must :
       {"read /in", "lseek /in", "fstat /in", "fstat a.txt", "fstat c.txt"
#ifndef _WIN32
        ,
        "open a.txt", "open c.txt", "read b.txt", "write c.txt", "ftruncate c.txt"
#endif
       }) {
    EXPECT_TRUE(reached.contains(must)) << must << " never failed";
  }
}

}  // namespace
