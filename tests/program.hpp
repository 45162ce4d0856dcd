// The program end to end, shared by its tables: real files in a temporary folder, a given
// standard input, and byte-for-byte checks of the prompts, the error line, the exit status and
// every file. Each row of a table is a test of its own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rows.hpp"
#include "support.hpp"

#ifndef _WIN32
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#else
#include <windows.h>
#endif

namespace end_to_end {

namespace fs = std::filesystem;

#ifndef _WIN32
// The tests own the environment of what they start, never the developer's: the locale is C.UTF-8
// (a row that needs another says so), and the home folder an empty one of the run's own, so
// that no settings file of the user's (~/.editrc) and no HOME, set, empty or unset, changes a
// row. Set once, before any test runs.
inline const fs::path& test_home() {
  static const test::TempDir home;
  return home.path();
}
inline const bool environment_owned = [] {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LC_COLLATE", "LC_NUMERIC",
                           "LC_TIME", "LANGUAGE", "EDITRC", "INPUTRC"}) {
    unsetenv(name);
  }
  setenv("LANG", "C.UTF-8", 1);
  setenv("HOME", test_home().c_str(), 1);
  return true;
}();
#endif

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string quote(const fs::path& path) { return '"' + path.string() + '"'; }

// The program's path: the one built, unless a test puts a copy elsewhere.
inline std::string& exe_path() {
  static std::string path = INTERCLASARE_EXE;
  return path;
}

// A path of the build machine as the program sees it: under Wine "/" is drive Z:.
inline std::string seen(std::string path) {
#ifdef _WIN32
  if (path.starts_with('/')) {
    std::replace(path.begin(), path.end(), '/', '\\');
    path = "Z:" + path;
  }
#endif
  return path;
}

// The program as the shell should start it: under $INTERCLASARE_WRAPPER if set (valgrind in CI),
// unless `bare`, for limits that a wrapper itself cannot run under; or by `launcher`, a command
// given the program's path last, which starts it.
inline std::string program(bool bare = false, const std::string& launcher = "") {
  const std::string exe = quote(seen(exe_path()));
  if (!launcher.empty()) return launcher + ' ' + exe;
  const char* wrapper = bare ? nullptr : std::getenv("INTERCLASARE_WRAPPER");
  return (wrapper != nullptr ? std::string(wrapper) + ' ' : "") + exe;
}

// Words before a command that keep a build which records its coverage (LLVM_PROFILE_FILE, CI's
// sanitizer build) from writing it at the program's exit, where a row's limit or user would
// make that fail: nothing where no coverage is recorded.
inline std::string no_coverage() {
  return std::getenv("LLVM_PROFILE_FILE") != nullptr ? "LLVM_PROFILE_FILE=/dev/null " : "";
}

// How the program's standard input is given: `input` from a file, through a pipe, or as the
// shell redirection in `redirect` (which then replaces it).
struct Stdin {
  std::string input;
  bool piped = false;
  std::string redirect{};
  std::string feeder{};  // a command whose output is piped in instead
  bool bare = false;     // the program not under the wrapper
  std::string launcher{};
};

// Seconds a run may take before it counts as hung: a little more than the slowest row needs,
// so that a hang fails fast; $INTERCLASARE_ROW_SECONDS for a slow wrapper.
inline std::string row_seconds(int seconds = 15) {
  const char* set = std::getenv("INTERCLASARE_ROW_SECONDS");
  return set != nullptr ? set : std::to_string(seconds);
}

// Runs the program in `dir` through the shell, after `before`: shell commands ending in ; or &
// (which may start a process in the background), then words that prefix the program's command
// (variables, a limit). A program that hangs is stopped after `seconds`.
inline Result run(const fs::path& dir, const Stdin& in, const std::string& args = "",
                  const std::string& stdout_to = "",
                  [[maybe_unused]] const std::string& before = "",
                  [[maybe_unused]] const std::string& seconds = row_seconds()) {
  const test::TempDir io;
  test::write_file(io / "in", in.input);
  const std::string out = stdout_to.empty() ? quote(io / "out") : stdout_to;
  const std::string from = !in.redirect.empty() ? in.redirect : "< " + quote(io / "in");
#ifdef _WIN32
  const std::string command = "cd /d " + quote(dir) + " && " + program(in.bare, in.launcher) + ' ' +
                              args + ' ' + from + " > " + out + " 2> " + quote(io / "err");
#else
  const std::string feeder = !in.feeder.empty() ? in.feeder
                             : in.piped         ? "cat " + quote(io / "in")
                                                : "";
  const std::string started = (feeder.empty() ? "" : feeder + " | ") + "timeout -k 5 " + seconds +
                              ' ' + program(in.bare, in.launcher) + ' ' + args + ' ' +
                              (feeder.empty() ? from : "") + " > " + out + " 2> " +
                              quote(io / "err");
  // Processes started by `before` get no share of the test's own output: one still blocked
  // after a failure must not keep the test runner waiting for it.
  const std::string command =
      "cd " + quote(dir) + " && { " + before + started + "; } </dev/null >/dev/null 2>&1";
#endif
#ifndef _WIN32
  // Descriptors the test runner left open are not the program's: its files are counted exactly.
  close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
#endif
  Result r;
  int status = std::system(command.c_str());
#ifdef _WIN32
  // -1 is Wine failing to start cmd, now and then on a loaded machine, never the program's status.
  for (int tries = 1; status == -1 && tries < 3; ++tries) status = std::system(command.c_str());
  r.status = status;
#else
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  r.out = test::read_file(io / "out");
  r.err = test::read_file(io / "err");
  return r;
}

#ifndef _WIN32
// Opens both ends of the FIFO `path`, if there is one, and closes them again: a process of the
// test still waiting to open it, as after a failure, then goes on and ends.
inline void release_fifo(const fs::path& path) {
  if (!fs::is_fifo(path)) return;
  const int in = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  const int out = open(path.c_str(), O_WRONLY | O_NONBLOCK);
  for (const int fd : {in, out}) {
    if (fd >= 0) close(fd);
  }
}
#endif

inline const std::array<std::string, 3> prompts = {
    "Nume fisier 1: ", "Nume fisier 2: ", "Nume fisier interclasat: "};

// The first `count` prompts, as the console shows them.
inline std::string shown(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += prompts.at(i);
  return text;
}

using Files = std::vector<std::pair<std::string, std::string>>;

// The answers to every question, typed as one line of words.
inline std::string names_line(const std::vector<std::string>& names) {
  EXPECT_EQ(names.size(), prompts.size()) << "a name for each question";
  std::string line;
  for (const std::string& name : names) line += (line.empty() ? "" : " ") + name;
  return line + '\n';
}

struct Case {
  std::string what;
  Files files{};  // a name ending in '/' is a folder
  // The answers to the questions, which the harness types as a line of words; or `input`, the
  // bytes of standard input as they are, for the rows about the dialogue itself.
  std::vector<std::string> names{};
  std::string input{};
  int status = 0;
  std::string err{};                 // LF line ends
  std::optional<std::string> out{};  // c.txt afterwards; none: as it was before the run
  std::size_t prompts = end_to_end::prompts.size();  // shown, when not every question is
  std::string args{};
  std::function<void(const fs::path&)> setup{};
  std::string before{};          // shell commands run in the folder first, ending in ; or &
  std::string prefix{};          // words before the program's command: variables, a limit
  std::string feeder{};          // a command whose output is standard input, instead of `input`
  bool piped = false;            // standard input through a pipe rather than from a file
  std::string redirect{};        // standard input given by this shell redirection instead
  std::optional<Files> after{};  // the files besides c.txt afterwards; none: `files` unchanged
  bool bare = false;             // the program not under the wrapper (valgrind), nor recording
                                 // its coverage: a limit the row sets is the program's alone
  std::string launcher{};        // a command that starts the program, given its path last
  std::string needs{};           // shell commands that set up the row; if they fail it is skipped
  std::string cleanup{};         // shell commands run in the folder afterwards
};

inline const std::vector<std::pair<std::string, std::string>> abc = {{"a.txt", "1\n4\n9\n"},
                                                                     {"b.txt", "2\n4\n5\n"}};
inline const std::string merged = "1\n2\n4\n4\n5\n9\n";
inline const std::string long_name = std::string(60, 'n') + ".txt";
inline const std::string no_file = ": nu exista un astfel de fisier sau director\n";

// How test listings show a row: by what it is about.
inline void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.what << '"'; }

// Runs the row `c` and checks everything it says.
inline void check(const Case& c) {
  SCOPED_TRACE("row \"" + c.what + '"');
  const test::TempDir dir;
  for (const auto& [name, bytes] : c.files) {
    if (name.ends_with('/')) {
      fs::create_directory(dir / name);
    } else {
      test::write_file(dir / name, bytes);
    }
  }
  if (c.setup) c.setup(dir.path());
  if (!c.needs.empty() &&
      std::system(("cd " + quote(dir.path()) + " && { " + c.needs + "; } 2>/dev/null").c_str()) !=
          0) {
    GTEST_SKIP() << "cannot set the row up here (not root?): " << c.needs;
  }
  const bool had_output = fs::exists(dir / "c.txt");
  const std::string output_before = test::read_file(dir / "c.txt");

  // One meaning a field: a row gives its names or its bytes, and `before` whole commands.
  EXPECT_TRUE(c.names.empty() || c.input.empty());
  EXPECT_TRUE(c.before.empty() || c.before.ends_with("& ") || c.before.ends_with("; "));
  const std::string input = c.names.empty() ? c.input : names_line(c.names);
  const Result r = run(dir.path(), {input, c.piped, c.redirect, c.feeder, c.bare, c.launcher},
                       c.args, "", c.before + (c.bare ? no_coverage() : "") + c.prefix);
#ifndef _WIN32
  release_fifo(dir / "p");
#endif
  if (!c.cleanup.empty()) {
    EXPECT_EQ(std::system(("cd " + quote(dir.path()) + " && " + c.cleanup).c_str()), 0);
  }

  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.out, shown(c.prompts));
  EXPECT_EQ(r.err, test::native(c.err));
  if (c.out) {
    EXPECT_EQ(test::read_file(dir / "c.txt"), test::native(*c.out));
  } else {
    EXPECT_EQ(fs::exists(dir / "c.txt"), had_output);
    EXPECT_EQ(test::read_file(dir / "c.txt"), output_before);
  }
  for (const auto& [name, bytes] : c.after ? *c.after : c.files) {
    if (name != "c.txt" && !name.ends_with('/')) {
      EXPECT_EQ(test::read_file(dir / name), bytes) << name << " changed";
    }
  }
}

// The rows of `Suite`, each a test of its own, and the test they run. Its arguments are names,
// which no parentheses may enclose.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define PROGRAM_TABLE(Suite, rows)                                  \
  class Suite : public testing::TestWithParam<end_to_end::Case> {}; \
  TEST_P(Suite, Row) { end_to_end::check(GetParam()); }             \
  INSTANTIATE_TEST_SUITE_P(Program, Suite, testing::ValuesIn(rows()), test::row_name)
// NOLINTEND(bugprone-macro-parentheses)

#ifndef _WIN32
// The output of a shell command, or "" when it fails.
inline std::string shell(const std::string& command, const fs::path& out) {
  return std::system((command + " > " + quote(out) + " 2>/dev/null").c_str()) == 0
             ? test::read_file(out)
             : "";
}

inline void make_fifo(const fs::path& dir) { ASSERT_EQ(mkfifo((dir / "p").c_str(), 0600), 0); }

// The sanitizers want their runtime first; here it need not be.
// Calls that fail for a named file: "CALL NAME N ERRNO;..." (tests/fails.cpp).
inline std::string fail(const std::string& rules) {
  return "LD_PRELOAD=" FAILS " ASAN_OPTIONS=verify_asan_link_order=0 INTERCLASARE_FAIL='" + rules +
         "' ";
}

// Runs the program with calls failing as `rules` say, each rule that fires noted in `log`.
inline Result run_failing(const fs::path& dir, const Stdin& in, const std::string& rules,
                          const fs::path& log) {
  return run(dir, in, "", "", "INTERCLASARE_FAIL_LOG=" + quote(log) + ' ' + fail(rules));
}
#else
// Runs the program's twin whose file calls fail as `rules` say (tests/fails_windows.cpp), each
// rule that fires noted in `log`.
inline Result run_failing(const fs::path& dir, const Stdin& in, const std::string& rules,
                          const fs::path& log) {
  _putenv_s("INTERCLASARE_FAIL", rules.c_str());
  _putenv_s("INTERCLASARE_FAIL_LOG", log.string().c_str());
  const std::string built = std::exchange(exe_path(), FAILING_EXE);
  Result r = run(dir, in);
  exe_path() = built;
  _putenv_s("INTERCLASARE_FAIL", "");
  _putenv_s("INTERCLASARE_FAIL_LOG", "");
  return r;
}

// Romanian names through redirected input: UTF-8 when valid, else the ANSI code page, which
// the locale Wine runs under sets (1252 by default, 1250 for ro_RO).
inline const Files romanian = {{"număr.txt", "1\n3\n"}, {"numar.txt", "9\n"}, {"b.txt", "2\n"}};
inline Files with(const std::string& name, const std::string& bytes) {
  Files files = romanian;
  files.emplace_back(name, bytes);
  return files;
}
inline bool ansi_is_1250() { return GetACP() == 1250; }
#endif

}  // namespace end_to_end
