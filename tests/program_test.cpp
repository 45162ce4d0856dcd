// The program end to end: real files in a temporary folder, a given standard input, and
// byte-for-byte checks of the prompts, the error line, the exit status and every file.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model.hpp"
#include "support.hpp"

#ifndef _WIN32
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>
#include <termios.h>

#include <csignal>

#include <chrono>
#include <cstring>
#include <thread>
#else
#include <windows.h>
#endif

namespace {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

std::string quote(const fs::path& path) { return '"' + path.string() + '"'; }

// The program's path: the one built, unless a test puts a copy elsewhere.
std::string& exe_path() {
  static std::string path = INTERCLASARE_EXE;
  return path;
}

// The program as the shell should start it: under $INTERCLASARE_WRAPPER if set (valgrind in CI),
// unless `bare`, for limits that a wrapper itself cannot run under.
std::string program(bool bare = false) {
  std::string exe = exe_path();
#ifdef _WIN32
  // Cross-built on Linux and run under Wine, which shows the build machine's "/" as drive Z:.
  if (exe.starts_with('/')) {
    std::replace(exe.begin(), exe.end(), '/', '\\');
    exe = "Z:" + exe;
  }
#endif
  const char* wrapper = bare ? nullptr : std::getenv("INTERCLASARE_WRAPPER");
  return (wrapper != nullptr ? std::string(wrapper) + ' ' : "") + quote(exe);
}

// How the program's standard input is given: `input` from a file, through a pipe, or as the
// shell redirection in `redirect` (which then replaces it).
struct Stdin {
  std::string input;
  bool piped = false;
  std::string redirect{};
  bool bare = false;  // the program not under the wrapper
};

// Seconds a run may take before it counts as hung: a little more than the slowest row needs,
// so that a hang fails fast; $INTERCLASARE_ROW_SECONDS for a slow wrapper.
std::string row_seconds(int seconds = 15) {
  const char* set = std::getenv("INTERCLASARE_ROW_SECONDS");
  return set != nullptr ? set : std::to_string(seconds);
}

// Runs the program in `dir` through the shell, after the shell commands `before` (which may
// start a process in the background). A program that hangs is stopped after `seconds`.
Result run(const fs::path& dir, const Stdin& in, const std::string& args = "",
           const std::string& stdout_to = "", [[maybe_unused]] const std::string& before = "",
           [[maybe_unused]] const std::string& seconds = row_seconds()) {
  const test::TempDir io;
  test::write_file(io / "in", in.input);
  const std::string out = stdout_to.empty() ? quote(io / "out") : stdout_to;
  const std::string from = !in.redirect.empty() ? in.redirect : "< " + quote(io / "in");
#ifdef _WIN32
  const std::string command = "cd /d " + quote(dir) + " && " + program() + ' ' + args + ' ' + from +
                              " > " + out + " 2> " + quote(io / "err");
#else
  const std::string started = (in.piped ? "cat " + quote(io / "in") + " | " : "") +
                              "timeout -k 5 " + seconds + ' ' + program(in.bare) + ' ' + args +
                              ' ' + (in.piped ? "" : from) + " > " + out + " 2> " +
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
  const int status = std::system(command.c_str());
#ifdef _WIN32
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
void release_fifo(const fs::path& path) {
  if (!fs::is_fifo(path)) return;
  const int in = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  const int out = open(path.c_str(), O_WRONLY | O_NONBLOCK);
  for (const int fd : {in, out}) {
    if (fd >= 0) close(fd);
  }
}
#endif

const std::array<std::string, 3> prompts = {
    "Nume fisier 1: ", "Nume fisier 2: ", "Nume fisier interclasat: "};

// The first `count` prompts, as the console shows them.
std::string shown(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += prompts.at(i);
  return text;
}

using Files = std::vector<std::pair<std::string, std::string>>;

struct Case {
  const char* what = "";
  Files files{};  // a name ending in '/' is a folder
  std::string input{};
  int status = 0;
  std::string err{};                 // LF line ends
  std::optional<std::string> out{};  // c.txt afterwards; none: as it was before the run
  std::size_t prompts = 3;
  std::string args{};
  std::function<void(const fs::path&)> setup{};
  std::string before{};          // shell commands run in the folder just before the program
  bool piped = false;            // standard input through a pipe rather than from a file
  std::string redirect{};        // standard input given by this shell redirection instead
  std::optional<Files> after{};  // the files besides c.txt afterwards; none: `files` unchanged
  bool bare = false;             // the program not under the wrapper (valgrind)
  std::string needs{};           // shell commands that set up the row; if they fail it is skipped
  std::string cleanup{};         // shell commands run in the folder afterwards
};

const std::vector<std::pair<std::string, std::string>> abc = {{"a.txt", "1\n4\n9\n"},
                                                              {"b.txt", "2\n4\n5\n"}};
const std::string merged = "1\n2\n4\n4\n5\n9\n";
const std::string long_name = std::string(60, 'n') + ".txt";
const std::string no_file = ": nu exista un astfel de fisier sau director\n";

std::vector<Case> cases() {
  std::vector<Case> rows = {
      {.what = "a typical session", .files = abc, .input = "a.txt\nb.txt\nc.txt\n", .out = merged},
      {.what = "an input sorted as text is refused at the first number out of order",
       .files = {{"a.txt", "1\n10\n2\n3\n"}, {"b.txt", "4\n5\n"}},
       .input = "a.txt b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: a.txt:3:1: 2 este mai mic decat numarul dinaintea lui, 10: fisierul "
              "nu este sortat\n",
       .out = "1\n4\n5\n10\n"},
      {.what = "both inputs bad from their first word: the first is named",
       .files = {{"a.txt", "x"}, {"b.txt", "y"}},
       .input = "a.txt b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: a.txt:1:1: se astepta un numar, s-a gasit \"x\"\n"},
      {.what = "command-line arguments are ignored",
       .files = abc,
       .input = "a.txt\nb.txt\nc.txt\n",
       .out = merged,
       .args = "x.txt y.txt z.txt"},
      {.what = "all names on one line, any whitespace between them",
       .files = abc,
       .input = " a.txt\tb.txt \r\n\v c.txt\n",
       .out = merged},
      {.what = "a blank in the third answer ends the name",
       .files = abc,
       .input = "a.txt\nb.txt\nc.txt d.txt\n",
       .out = merged},
      {.what = "input ending right after the third name",
       .files = abc,
       .input = "a.txt b.txt c.txt",
       .out = merged},
      {.what = "an existing output is emptied when the inputs hold no numbers",
       .files = {{"a.txt", ""}, {"b.txt", " \n"}, {"c.txt", "old\n"}},
       .input = "a.txt b.txt c.txt\n",
       .out = ""},
      {.what = "the same input twice is read twice",
       .files = abc,
       .input = "a.txt a.txt c.txt\n",
       .out = "1\n1\n4\n4\n9\n9\n"},
      {.what = "a name longer than 49 characters is taken whole",
       .files = {{"a.txt", "1\n"}, {long_name, "2\n"}},
       .input = "a.txt " + long_name + " c.txt\n",
       .out = "1\n2\n"},
      {.what = "a NUL byte in a name",
       .files = abc,
       .input = std::string("a.txt\0x b.txt c.txt\n", 20),
       .status = 1,
       .err = "interclasare: numele fisierului 1: contine un octet nul\n",
       .prompts = 1},
      // Standard input ending early: nothing is created.
      {.what = "no names at all",
       .input = "",
       .status = 1,
       .err = "interclasare: intrarea standard: s-a terminat inainte de numele fisierului 1\n",
       .prompts = 1},
      {.what = "only one name",
       .files = abc,
       .input = "a.txt\n",
       .status = 1,
       .err = "interclasare: intrarea standard: s-a terminat inainte de numele fisierului 2\n",
       .prompts = 2},
      {.what = "only two names",
       .files = abc,
       .input = "a.txt b.txt \n\n",
       .status = 1,
       .err = "interclasare: intrarea standard: s-a terminat inainte de numele fisierului "
              "interclasat\n"},
      // Inputs that cannot be opened: the output is neither created nor emptied.
      {.what = "a missing first input",
       .files = abc,
       .input = "lipsa.txt b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: lipsa.txt" + no_file},
      {.what = "a missing second input leaves an existing output alone",
       .files = {{"a.txt", "1\n"}, {"c.txt", "old\n"}},
       .input = "a.txt lipsa.txt c.txt\n",
       .status = 1,
       .err = "interclasare: lipsa.txt" + no_file},
      {.what = "an output in a missing folder",
       .files = abc,
       .input = "a.txt b.txt nu/c.txt\n",
       .status = 1,
       .err = "interclasare: nu/c.txt" + no_file},
      // The output is an input under another name: refused before it is emptied.
      {.what = "the output named like the first input",
       .files = abc,
       .input = "a.txt b.txt a.txt\n",
       .status = 1,
       .err = "interclasare: a.txt: este chiar fisierul de intrare a.txt\n"},
      {.what = "both inputs one file, and the output too: the first input is named",
       .files = abc,
       .input = "a.txt ./a.txt a.txt\n",
       .status = 1,
       .err = "interclasare: a.txt: este chiar fisierul de intrare a.txt\n"},
      {.what = "the output spelled ./b.txt",
       .files = abc,
       .input = "a.txt b.txt ./b.txt\n",
       .status = 1,
       .err = "interclasare: ./b.txt: este chiar fisierul de intrare b.txt\n"},
      {.what = "the output spelled d/../a.txt",
       .files = {abc[0], abc[1], {"d/", ""}},
       .input = "a.txt b.txt d/../a.txt\n",
       .status = 1,
       .err = "interclasare: d/../a.txt: este chiar fisierul de intrare a.txt\n"},
      {.what = "the output a hard link to the first input",
       .files = abc,
       .input = "a.txt b.txt h.txt\n",
       .status = 1,
       .err = "interclasare: h.txt: este chiar fisierul de intrare a.txt\n",
       .setup = [](const fs::path& dir) { fs::create_hard_link(dir / "a.txt", dir / "h.txt"); }},
      {.what = "a folder as the first input",
       .files = {abc[1], {"d/", ""}},
       .input = "d b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: d: este un director\n"},
      {.what = "a folder as the first input is refused before the second is opened",
       .files = {{"d/", ""}},
       .input = "d lipsa.txt c.txt\n",
       .status = 1,
       .err = "interclasare: d: este un director\n"},
      {.what = "a folder as the output",
       .files = {abc[0], abc[1], {"d/", ""}},
       .input = "a.txt b.txt d\n",
       .status = 1,
       .err = "interclasare: d: este un director\n"},
      // Bad data stops the run; the numbers written before it stay.
      {.what = "a word in the first input",
       .files = {{"a.txt", "1 2 x"}, {"b.txt", "1 5"}},
       .input = "a.txt b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: a.txt:1:5: se astepta un numar, s-a gasit \"x\"\n",
       .out = "1\n1\n2\n"},
      {.what = "a number out of range in the second input",
       .files = {{"a.txt", "1\n"}, {"b.txt", "\n-2147483649\n"}},
       .input = "a.txt b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: b.txt:2:1: numar in afara intervalului -2147483648..2147483647: "
              "-2147483649\n",
       .out = ""},
      {.what = "a word that is a number only in part writes none of it",
       .files = {{"a.txt", "1 1-2 3"}, {"b.txt", "2"}},
       .input = "a.txt b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: a.txt:1:3: se astepta un numar, s-a gasit \"1-2\"\n",
       .out = "1\n"},
      {.what = "an input bad from its first word leaves an existing output alone",
       .files = {{"a.txt", "x\n"}, {"b.txt", "1\n"}, {"c.txt", "old\n"}},
       .input = "a.txt b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: a.txt:1:1: se astepta un numar, s-a gasit \"x\"\n"},
  };
#ifndef _WIN32
  const auto make_fifo = [](const fs::path& dir) {
    ASSERT_EQ(mkfifo((dir / "p").c_str(), 0600), 0);
  };
  const std::string very_long(3000, 'n');
  const std::string longest = std::string(PATH_MAX - 1, 'n');
  std::string zeros;  // twenty NUL bytes as a quote shows them
  for (int i = 0; i < 20; ++i) zeros += "\\x00";
  // The sanitizers want their runtime first; here it need not be.
  // Calls that fail for a named file: "CALL NAME N ERRNO;..." (tests/fails.cpp).
  const auto fail = [](const std::string& rules) {
    return "LD_PRELOAD=" FAILS " ASAN_OPTIONS=verify_asan_link_order=0 INTERCLASARE_FAIL='" +
           rules + "' ";
  };
  std::string thousands;  // 1000 .. 1999, five bytes a line
  for (int i = 1000; i < 2000; ++i) thousands += std::to_string(i) + '\n';
  std::string many_ones;  // far more than a pipe holds, so writing goes on after the reader left
  for (int i = 0; i < 200000; ++i) many_ones += "1\n";
  const std::vector<Case> posix = {
      {.what = "the output a symbolic link to the second input",
       .files = abc,
       .input = "a.txt b.txt s.txt\n",
       .status = 1,
       .err = "interclasare: s.txt: este chiar fisierul de intrare b.txt\n",
       .setup = [](const fs::path& dir) { fs::create_symlink("b.txt", dir / "s.txt"); }},
      {.what = "a full device as the output",
       .files = abc,
       .input = "a.txt b.txt /dev/full\n",
       .status = 1,
       .err = "interclasare: /dev/full: nu mai este spatiu pe dispozitiv\n"},
      {.what = "a first input that is a FIFO fed by another process",
       .files = {{"b.txt", "2\n4\n"}},
       .input = "p b.txt c.txt\n",
       .out = "1\n2\n3\n4\n5\n",
       .setup = make_fifo,
       .before = "printf '1 3\\n5' > p & "},
      {.what = "an output FIFO whose reader goes away",
       .files = {{"a.txt", many_ones}, {"b.txt", ""}},
       .input = "a.txt b.txt p\n",
       .status = 1,
       .err = "interclasare: p: conducta inchisa la celalalt capat\n",
       .setup = make_fifo,
       .before = "head -c 1 p > /dev/null & "},
      {.what = "a first input name of thousands of characters",
       .files = abc,
       .input = "a.txt " + very_long + " c.txt\n",
       .status = 1,
       .err = "interclasare: " + very_long + ": nume de fisier prea lung\n"},
      {.what = "an output name of thousands of characters",
       .files = abc,
       .input = "a.txt b.txt " + very_long + "\n",
       .status = 1,
       .err = "interclasare: " + very_long + ": nume de fisier prea lung\n"},
      {.what = "a name with control characters is shown escaped",
       .files = abc,
       .input = "a.txt \x1b[2J\x7f\xc2\x9b\xff"
                ".txt c.txt\n",
       .status = 1,
       .err = "interclasare: \\x1b[2J\\x7f\\xc2\\x9b\\xff.txt" + no_file},
      {.what = "a name in Romanian is shown as typed",
       .files = abc,
       .input = "a.txt \xc8\x99"
                "coal\xc4\x83.txt c.txt\n",
       .status = 1,
       .err = "interclasare: \xc8\x99"
              "coal\xc4\x83.txt" +
              no_file},
      // One file that cannot be read twice from its start, named as both inputs: refused before
      // either is read, where it would split its numbers between them by timing.
      {.what = "/dev/stdin as both inputs, through a pipe",
       .input = "/dev/stdin /dev/stdin c.txt\n1\n2\n",
       .status = 1,
       .err = "interclasare: /dev/stdin: este chiar fisierul de intrare /dev/stdin, care nu poate "
              "fi citit de doua ori\n",
       .piped = true},
      {.what = "one FIFO fed by another process as both inputs",
       .input = "p ./p c.txt\n",
       .status = 1,
       .err = "interclasare: ./p: este chiar fisierul de intrare p, care nu poate fi citit de doua "
              "ori\n",
       .setup = make_fifo,
       // The writer stays, so that the second open does not wait for one.
       .before = "{ printf '1\\n2\\n'; sleep 3; } > p & "},
      {.what = "a regular file as both inputs is read twice",
       .files = abc,
       .input = "a.txt ./a.txt c.txt\n",
       .out = "1\n1\n4\n4\n9\n9\n"},
      // Standard input, where the names come from, is an input too.
      {.what = "the output is standard input, a pipe",
       .files = abc,
       .input = "a.txt b.txt /dev/stdin\n",
       .status = 1,
       .err = "interclasare: /dev/stdin: este chiar intrarea standard, de unde s-au citit "
              "numele\n",
       .piped = true},
      {.what = "the output is the file the names are read from",
       .files = {abc[0], abc[1], {"n.txt", "a.txt b.txt ./n.txt\n"}},
       .status = 1,
       .err = "interclasare: ./n.txt: este chiar intrarea standard, de unde s-au citit numele\n",
       .redirect = "< n.txt"},
      // Bounded work whatever arrives: an endless bad word or name fails at once.
      {.what = "/dev/zero as an input",
       .files = abc,
       .input = "/dev/zero b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: /dev/zero:1:1: se astepta un numar, s-a gasit \"" + zeros + "...\"\n"},
      {.what = "standard input from /dev/zero",
       .status = 1,
       .err = "interclasare: numele fisierului 1: contine un octet nul\n",
       .prompts = 1,
       .redirect = "< /dev/zero"},
      {.what = "a name that never ends",
       .status = 1,
       .err = "interclasare: numele fisierului 1: nume de fisier prea lung\n",
       .prompts = 1,
       .before = "tr '\\0' n < /dev/zero | ",
       .redirect = "<&0"},
      {.what = "a name one byte longer than the system takes is refused unread",
       .files = abc,
       .input = "a.txt b.txt " + longest + "n\n",
       .status = 1,
       .err = "interclasare: numele fisierului interclasat: nume de fisier prea lung\n"},
      {.what = "a name as long as the system takes reaches the system",
       .files = abc,
       .input = "a.txt b.txt " + longest + "\n",
       .status = 1,
       .err = "interclasare: " + longest + ": nume de fisier prea lung\n"},
      {.what = "a names file that begins with a UTF-8 byte order mark",
       .files = abc,
       .input = "\xEF\xBB\xBF"
                "a.txt b.txt c.txt\n",
       .out = merged},
      {.what = "a names file that begins with half a byte order mark",
       .files = abc,
       .input = "\xEF\xBB"
                "a.txt b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: \\xef\\xbba.txt" + no_file},
      // The output is an input however it is reached: the open files are compared.
      {.what = "/dev/stdin as an input and as the output, through a pipe",
       .files = {abc[1]},
       .input = "/dev/stdin b.txt /dev/stdin\n1\n2\n",
       .status = 1,
       .err = "interclasare: /dev/stdin: este chiar fisierul de intrare /dev/stdin\n",
       .piped = true},
      {.what = "a FIFO fed by another process as an input and, spelled ./p, as the output",
       .files = {abc[1]},
       .input = "p b.txt ./p\n",
       .status = 1,
       .err = "interclasare: ./p: este chiar fisierul de intrare p\n",
       .setup = make_fifo,
       .before = "printf '1\\n' > p & "},
      {.what = "the first input renamed and linked as the output while a FIFO input is awaited",
       .files = abc,
       .input = "a.txt p c.txt\n",
       .status = 1,
       .err = "interclasare: c.txt: este chiar fisierul de intrare a.txt\n",
       .out = abc[0].second,
       .setup = make_fifo,
       // Opening p for writing waits until the program opens it, after a.txt.
       .before = "{ exec 3> p; mv a.txt x.txt; ln x.txt c.txt; printf '2\\n' >&3; } & ",
       .after = Files{{"x.txt", abc[0].second}}},
      {.what = "a byte order mark that arrives through a FIFO a byte at a time",
       .files = {abc[1]},
       .input = "p b.txt c.txt\n",
       .out = "1\n2\n4\n5\n",
       .setup = make_fifo,
       .before =
           "{ printf '\\357'; sleep 0.2; printf '\\273'; sleep 0.2; printf '\\2771'; } > p & "},
      // Whole lines whatever stops the writing; the limit is 1024 bytes, 204 lines of five.
      {.what = "a file-size limit is an error, and the output ends with a whole line",
       .files = {{"a.txt", thousands}, {"b.txt", ""}},
       .input = "a.txt b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: c.txt: fisier prea mare\n",
       .out = thousands.substr(0, std::size_t{204} * 5),
       .before = "prlimit --fsize=1024 "},
      {.what = "a path through a file",
       .files = abc,
       .input = "a.txt/x b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: a.txt/x: o parte a caii nu este un director\n"},
      // A file system that reports a lost write only when the file is closed.
      {.what = "closing the output fails",
       .files = abc,
       .input = "a.txt b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: c.txt: eroare de intrare/iesire\n",
       .out = merged,
       .before = fail("close /c.txt 1 5")},
      {.what = "closing the first input fails",
       .files = abc,
       .input = "a.txt b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: a.txt: eroare de intrare/iesire\n",
       .out = merged,
       .before = fail("close /a.txt 1 5")},
      {.what = "closing the second input fails",
       .files = abc,
       .input = "a.txt b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: b.txt: eroare de intrare/iesire\n",
       .out = merged,
       .before = fail("close /b.txt 1 5")},
      // Closed in order: the first file whose close fails is named.
      {.what = "closing the first input and the output fail",
       .files = abc,
       .input = "a.txt b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: a.txt: eroare de intrare/iesire\n",
       .out = merged,
       .before = fail("close /c.txt 1 5;close /a.txt 1 5")},
      {.what = "closing the second input and the output fail",
       .files = abc,
       .input = "a.txt b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: b.txt: eroare de intrare/iesire\n",
       .out = merged,
       .before = fail("close /c.txt 1 5;close /b.txt 1 5")},
      // Writes and reads that fail, or do part of their work.
      {.what = "emptying the output fails: it is left as it was",
       .files = {abc[0], abc[1], {"c.txt", "old text, longer than the merge\n"}},
       .input = "a.txt b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: c.txt: eroare de intrare/iesire\n",
       .before = fail("ftruncate /c.txt 1 5")},
      {.what = "a write taken in part and finished by its retry",
       .files = abc,
       .input = "a.txt b.txt c.txt\n",
       .out = merged,
       .before = fail("write /c.txt 2 0")},
      {.what = "a write taken in part whose retry fails is cut back to whole lines",
       .files = abc,
       .input = "a.txt b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: c.txt: eroare de intrare/iesire\n",
       .out = "1\n2\n",
       .before = fail("write /c.txt 3 0;write /c.txt 4 5")},
      {.what = "a read error in the middle of an input",
       .files = abc,
       .input = "a.txt b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: a.txt: eroare de intrare/iesire\n",
       .out = merged,
       .before = fail("read /a.txt 2 5")},
      {.what = "an error the program has no words of its own for",
       .files = abc,
       .input = "a.txt b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: b.txt: eroare de sistem: Remote I/O error\n",
       .before = fail("read /b.txt 1 121")},
      // The Romanian reasons, each forced for real.
      {.what = "an output that cannot be changed (chattr +i)",
       .files = abc,
       .input = "a.txt b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: c.txt: permisiune refuzata\n",
       .needs = "printf 'old\\n' > c.txt && chattr +i c.txt",
       .cleanup = "chattr -i c.txt"},
      {.what = "an output on a read-only file system",
       .files = {abc[0], abc[1], {"ro/", ""}},
       .input = "a.txt b.txt ro/c.txt\n",
       .status = 1,
       .err = "interclasare: ro/c.txt: sistem de fisiere doar pentru citire\n",
       .needs = "mount -t tmpfs -o ro,size=16k tmpfs ro",
       .cleanup = "umount ro"},
      {.what = "no file descriptor left for the output",
       .files = abc,
       .input = "a.txt b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: c.txt: prea multe fisiere deschise\n",
       .before = "prlimit --nofile=5 ",
       .bare = true},
      {.what = "an input that is a symbolic link to itself",
       .files = abc,
       .input = "loop b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: loop: prea multe legaturi simbolice\n",
       .setup = [](const fs::path& dir) { fs::create_symlink("loop", dir / "loop"); }},
      {.what = "a name that begins with a NUL byte",
       .files = abc,
       .input = std::string("\0a.txt b.txt c.txt\n", 19),
       .status = 1,
       .err = "interclasare: numele fisierului 1: contine un octet nul\n",
       .prompts = 1},
      {.what = "a FIFO input whose second number comes only after the output exists",
       .files = {{"b.txt", "2\n"}},
       .input = "p b.txt c.txt\n",
       .out = "1\n2\n3\n",
       .setup = make_fifo,
       // The writer waits ten seconds at most, so that it ends even when the program hangs.
       .before = "{ printf '1\\n'; for i in $(seq 200); do [ -e c.txt ] && break; sleep 0.05; "
                 "done; printf '3\\n'; } > p & "},
      // Standard input that cannot be read is named with its reason.
      {.what = "standard input closed",
       .status = 1,
       .err = "interclasare: intrarea standard: descriptor de fisier inchis sau invalid\n",
       .prompts = 1,
       .redirect = "<&-"},
      {.what = "standard input a folder",
       .files = {{"d/", ""}},
       .status = 1,
       .err = "interclasare: intrarea standard: este un director\n",
       .prompts = 1,
       .redirect = "< d"},
      {.what = "/dev/null may be an input and the output at once",
       .files = {abc[1]},
       .input = "/dev/null b.txt /dev/null\n"},
      {.what = "a full device is fine when there is nothing to write",
       .files = {{"a.txt", ""}, {"b.txt", "\n"}},
       .input = "a.txt b.txt /dev/full\n"},
  };
  rows.insert(rows.end(), posix.begin(), posix.end());
#else
  // Romanian names through redirected input: UTF-8 when valid, else the ANSI code page, which
  // the locale Wine runs under sets (1252 by default, 1250 for ro_RO).
  const Files romanian = {{"număr.txt", "1\n3\n"}, {"numar.txt", "9\n"}, {"b.txt", "2\n"}};
  const auto with = [&](const std::string& name, const std::string& bytes) {
    Files files = romanian;
    files.emplace_back(name, bytes);
    return files;
  };
  const bool cp1250 = GetACP() == 1250;
  // UTF-8 `text` as UTF-16LE after its byte order mark.
  // The bytes of each UTF-16 unit swapped: little-endian with its mark becomes big-endian.
  const auto swapped = [](std::string bytes) {
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
    return bytes;
  };
  const auto utf16le = [](const std::string& text) {
    const std::wstring wide =
        std::filesystem::path(std::u8string(text.begin(), text.end())).wstring();
    std::string out = "\xFF\xFE";
    for (const wchar_t c : wide) {
      out += static_cast<char>(c & 0xff);
      out += static_cast<char>(c >> 8);
    }
    return out;
  };
  // The test presets say which code page they set up: a locale that did not take is a failure.
  if (const char* acp = std::getenv("INTERCLASARE_EXPECT_ACP")) {
    EXPECT_EQ(GetACP(), static_cast<UINT>(std::atoi(acp)));
  }
  const std::vector<Case> windows = {
      {.what = "names in UTF-8: the input with a diacritic, not its decoy, and a new output",
       .files = romanian,
       .input = "număr.txt b.txt ieșire.txt\n",
       .after = with("ieșire.txt", "1\r\n2\r\n3\r\n")},
      {.what = "a UTF-8 byte order mark before the names",
       .files = romanian,
       .input = "\xEF\xBB\xBF"
                "număr.txt b.txt ieșire.txt\n",
       .after = with("ieșire.txt", "1\r\n2\r\n3\r\n")},
      {.what = "the output is the input, in UTF-8",
       .files = romanian,
       .input = "număr.txt b.txt număr.txt\n",
       .status = 1,
       .err = "interclasare: număr.txt: este chiar fisierul de intrare număr.txt\n"},
      {.what = "the output is the input, in the ANSI code page",
       .files = romanian,
       .input = "num\xe3r.txt b.txt num\xe3r.txt\n",
       .status = 1,
       .err = cp1250 ? "interclasare: număr.txt: este chiar fisierul de intrare număr.txt\n"
                     : "interclasare: numãr.txt" + no_file},
      {.what = "an output named in the ANSI code page",
       .files = romanian,
       .input = "număr.txt b.txt ie\xba"
                "ire.txt\n",
       .after = with(cp1250 ? "ieşire.txt" : "ieºire.txt", "1\r\n2\r\n3\r\n")},
      {.what = "a folder with a diacritic",
       .files = {{"dosar-ă/", ""}, {"b.txt", "2\n"}},
       .input = "dosar-ă b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: dosar-ă: este un director\n"},
      {.what = "a name between double quotes, blanks and all",
       .files = {{"a b.txt", "4\n"}, {"b.txt", "2\n"}},
       .input = "\"a b.txt\" b.txt c.txt\n",
       .out = "2\n4\n"},
      // Quotes open and close stretches anywhere in a name, as on a Windows command line.
      {.what = "a quoted stretch inside the output's name, beside a decoy",
       .files = {abc[0], abc[1], {"c d", "decoy\n"}},
       .input = "a.txt b.txt \"c d\".txt\n",
       .after =
           Files{
               abc[0], abc[1], {"c d", "decoy\n"}, {"c d.txt", "1\r\n2\r\n4\r\n4\r\n5\r\n9\r\n"}}},
      {.what = "an output in a quoted folder with a blank",
       .files = {abc[0], abc[1], {"Ana Maria/", ""}, {"Ana/", ""}},
       .input = "a.txt b.txt \"Ana Maria\"\\c.txt\n",
       .after = Files{abc[0], abc[1], {"Ana Maria/c.txt", "1\r\n2\r\n4\r\n4\r\n5\r\n9\r\n"}}},
      {.what = "a quoted folder with a blank, then a file in it",
       .files = {{"Ana Maria/", ""}, {"Ana Maria/a.txt", "4\n"}, {"Ana/", ""}, {"b.txt", "2\n"}},
       .input = "\"Ana Maria\"\\a.txt b.txt c.txt\n",
       .out = "2\n4\n"},
      {.what = "quotes in the middle of a path",
       .files = {{"d/", ""}, {"d/e f/", ""}, {"d/e f/x.txt", "4\n"}, {"b.txt", "2\n"}},
       .input = "d\\\"e f\"\\x.txt b.txt c.txt\n",
       .out = "2\n4\n"},
      {.what = "an unclosed quote runs to the end of its line",
       .files = {{"a b.txt", "4\n"}, {"b.txt", "2\n"}},
       .input = "\"a b.txt\nb.txt c.txt\n",
       .out = "2\n4\n"},
      {.what = "an empty quoted name",
       .files = abc,
       .input = "a.txt b.txt \"\"\n",
       .status = 1,
       .err = "interclasare: numele fisierului interclasat: este gol\n"},
      // Redirected input is read in binary: 0x1A is a byte like any other.
      {.what = "byte 0x1A inside a piped name",
       .files = abc,
       .input = "a.txt b.txt c\x1a"
                "d.txt\n",
       .status = 1,
       .err = "interclasare: c\\x1ad.txt: argument invalid\n"},
      {.what = "a names file in UTF-16 with its byte order mark",
       .files = romanian,
       .input = utf16le("număr.txt b.txt ieșire.txt\r\n"),
       .after = with("ieșire.txt", "1\r\n2\r\n3\r\n")},
      {.what = "a names file in big-endian UTF-16",
       .files = romanian,
       .input = swapped(utf16le("număr.txt b.txt ieșire.txt\r\n")),
       .after = with("ieșire.txt", "1\r\n2\r\n3\r\n")},
      {.what = "a name past the longest path Windows takes",
       .files = romanian,
       .input = std::string(32768, 'n') + " b.txt c.txt\n",
       .status = 1,
       .err = "interclasare: numele fisierului 1: nume de fisier prea lung\n",
       .prompts = 1},
  };
  rows.insert(rows.end(), windows.begin(), windows.end());
#endif
  return rows;
}

TEST(Program, RunsTheDialogueAndMergesOrFailsWithOneLine) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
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
      std::cout << "note: row \"" << c.what << "\" not run: cannot set it up here (not root?)\n";
      continue;
    }
    const bool had_output = fs::exists(dir / "c.txt");
    const std::string output_before = test::read_file(dir / "c.txt");

    const Result r = run(dir.path(), {c.input, c.piped, c.redirect, c.bare}, c.args, "", c.before);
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
}

#ifndef _WIN32
TEST(Program, ShowsNamesAsTypedButEscapesWhatCouldMisleadTheReader) {
  struct Row {
    std::string typed;  // the name of a missing first input
    std::string shown;
  };
  const std::vector<Row> rows = {
      // Letters of any language, and a visible space that is not ASCII, stay as typed.
      {"lips\xc4\x83", "lips\xc4\x83"},
      {"\xe0\xa4\x85.txt", "\xe0\xa4\x85.txt"},
      {"a\xc2\xa0"
       "b",
       "a\xc2\xa0"
       "b"},
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      // Not UTF-8 as the standard defines it: each byte escaped.
      {"\xf9\x80\x80\x80", "\\xf9\\x80\\x80\\x80"},
      {"\xf5\x80\x80\x80", "\\xf5\\x80\\x80\\x80"},
      {"\xc0\xaf", "\\xc0\\xaf"},
      {"\xc3\xc3", "\\xc3\\xc3"},
      {"\xe0\x82\xa0", "\\xe0\\x82\\xa0"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"\xe2\x82", "\\xe2\\x82"},
      // Characters that reorder, hide or break the line.
      {"a\xe2\x80\xaetxt.exe", "a\\xe2\\x80\\xaetxt.exe"},
      {"a\xe2\x80\x8b", "a\\xe2\\x80\\x8b"},
      {"a\xe2\x80\xa8z", "a\\xe2\\x80\\xa8z"},
      {"a\xe2\x80\xa9z", "a\\xe2\\x80\\xa9z"},
      {"a\xe2\x81\xa6z", "a\\xe2\\x81\\xa6z"},
      {"a\xef\xbb\xbfz", "a\\xef\\xbb\\xbfz"},
      {"a\xc2\x85z", "a\\xc2\\x85z"},
      // The edges of each range of invisible characters: outside as typed, inside escaped.
      {"a\xe2\x80\x8a"
       "z",
       "a\xe2\x80\x8a"
       "z"},  // U+200A
      {"a\xe2\x80\x8b"
       "z",
       "a\\xe2\\x80\\x8b"
       "z"},  // U+200B
      {"a\xe2\x80\x8f"
       "z",
       "a\\xe2\\x80\\x8f"
       "z"},  // U+200F
      {"a\xe2\x80\x90"
       "z",
       "a\xe2\x80\x90"
       "z"},  // U+2010
      {"a\xe2\x80\xa7"
       "z",
       "a\xe2\x80\xa7"
       "z"},  // U+2027
      {"a\xe2\x80\xa8"
       "z",
       "a\\xe2\\x80\\xa8"
       "z"},  // U+2028
      {"a\xe2\x80\xae"
       "z",
       "a\\xe2\\x80\\xae"
       "z"},  // U+202E
      {"a\xe2\x80\xaf"
       "z",
       "a\xe2\x80\xaf"
       "z"},  // U+202F
      {"a\xe2\x81\x9f"
       "z",
       "a\xe2\x81\x9f"
       "z"},  // U+205F
      {"a\xe2\x81\xa0"
       "z",
       "a\\xe2\\x81\\xa0"
       "z"},  // U+2060
      {"a\xe2\x81\xa4"
       "z",
       "a\\xe2\\x81\\xa4"
       "z"},  // U+2064
      {"a\xe2\x81\xa5"
       "z",
       "a\xe2\x81\xa5"
       "z"},  // U+2065
      {"a\xe2\x81\xa6"
       "z",
       "a\\xe2\\x81\\xa6"
       "z"},  // U+2066
      {"a\xe2\x81\xa9"
       "z",
       "a\\xe2\\x81\\xa9"
       "z"},  // U+2069
      {"a\xe2\x81\xaa"
       "z",
       "a\xe2\x81\xaa"
       "z"},  // U+206A
      {"a\xef\xbb\xbe"
       "z",
       "a\xef\xbb\xbe"
       "z"},  // U+FEFE
      {"a\xef\xbb\xbf"
       "z",
       "a\\xef\\xbb\\xbf"
       "z"},  // U+FEFF
      {"a\xef\xbc\x80"
       "z",
       "a\xef\xbc\x80"
       "z"},  // U+FF00
      // The edges of the lead bytes and of printable ASCII.
      {"\xf4\x80\x80\x80", "\xf4\x80\x80\x80"},
      {"a!~b", "a!~b"},
      {"a\xdf\xbf", "a\xdf\xbf"},
      {"a\xe0\xa0\x80", "a\xe0\xa0\x80"},
      {"a\x1f", "a\\x1f"},
      {"a\xc2\x9f", "a\\xc2\\x9f"},
      // A backslash is escaped, so that a name holding "\x0a" differs from one holding a LF.
      {"a\\x0a", "a\\x5cx0a"},
      {"a\x1b[2J\x7f", "a\\x1b[2J\\x7f"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.typed));
    const test::TempDir dir;
    test::write_file(dir / "b.txt", "2\n");
    const Result r = run(dir.path(), {row.typed + " b.txt c.txt\n"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "interclasare: " + row.shown + no_file);
  }
}
#endif

TEST(Program, AnswersHelpAndVersionAsTheOneArgumentOnly) {
  struct Row {
    std::string args;
    std::string out;  // what standard output shows, LF line ends
  };
  const std::vector<Row> rows = {
      {"--version", "interclasare " INTERCLASARE_VERSION "\n"},
      {"--help", "Utilizare: interclasare\n"},
      {"-h", "Utilizare: interclasare\n"},
      // Anything else, even beside them, is ignored as before: the dialogue runs.
      {"--help --version", shown(3)},
      {"--verbose", shown(3)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.args);
    const test::TempDir dir;
    test::write_file(dir / "a.txt", "1\n");
    test::write_file(dir / "b.txt", "2\n");
    const Result r = run(dir.path(), {"a.txt b.txt c.txt\n"}, row.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::string want = test::native(row.out);
    EXPECT_EQ(r.out.substr(0, want.size()), want);
    EXPECT_EQ(fs::exists(dir / "c.txt"), row.out == shown(3));
  }
}

#ifndef _WIN32
TEST(Program, AnAnswerThatCannotBeShownIsAnError) {
  for (const std::string args : {"--help", "--version"}) {
    SCOPED_TRACE(args);
    const test::TempDir dir;
    const Result r = run(dir.path(), {""}, args, "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "interclasare: iesirea standard: nu mai este spatiu pe dispozitiv\n");
  }
}
#endif

#ifndef _WIN32
TEST(Program, TakesNothingFromStandardInputPastTheCharacterAfterTheThirdName) {
  struct Row {
    std::string input;
    std::string rest;
    bool piped;  // a pipe cannot be sought back, as a file can
  };
  const std::vector<Row> rows = {
      {"a.txt\nb.txt\nc.txt\nmore\n", "more\n", false},
      {"a.txt b.txt c.txt rest of the line\n", "rest of the line\n", false},
      {"a.txt\nb.txt\nc.txt\nmore\n", "more\n", true},
      {"a.txt b.txt c.txt rest of the line\n", "rest of the line\n", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.input) + (row.piped ? " through a pipe" : ""));
    const test::TempDir dir;
    test::write_file(dir / "a.txt", "1\n");
    test::write_file(dir / "b.txt", "2\n");
    test::write_file(dir / "in", row.input);
    const std::string command = "cd " + quote(dir.path()) + " && " +
                                (row.piped ? "cat in | " : "") + "(" + program() +
                                " > /dev/null; cat > rest)" + (row.piped ? "" : " < in");
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(test::read_file(dir / "rest"), row.rest);
    EXPECT_EQ(test::read_file(dir / "c.txt"), "1\n2\n");
  }
}

TEST(Program, PromptsThatCannotBeShownAreAnError) {
  // With nothing to read, a prompt still waiting in a buffer would be blamed on the input.
  for (const std::string input : {"a.txt b.txt c.txt\n", ""}) {
    SCOPED_TRACE(testing::PrintToString(input));
    const test::TempDir dir;
    test::write_file(dir / "a.txt", "1\n");
    test::write_file(dir / "b.txt", "2\n");
    const Result r = run(dir.path(), {input}, "", "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "interclasare: iesirea standard: nu mai este spatiu pe dispozitiv\n");
    EXPECT_FALSE(fs::exists(dir / "c.txt"));
  }
}

TEST(Program, ShowsEachPromptBeforeWaitingForItsAnswer) {
  // A user who answers only what is on the screen: each name is typed after its prompt shows.
  const test::TempDir dir;
  test::write_file(dir / "a.txt", "1\n");
  test::write_file(dir / "b.txt", "2\n");
  ASSERT_EQ(mkfifo((dir / "keys").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((dir / "screen").c_str(), 0600), 0);
  Result r;
  std::thread program(
      [&] { r = run(dir.path(), {.input = "", .redirect = "< keys"}, "", quote(dir / "screen")); });
  const int keys = open((dir / "keys").c_str(), O_WRONLY);
  const int screen = open((dir / "screen").c_str(), O_RDONLY);
  for (const auto& [prompt, answer] :
       {std::pair{prompts[0], "a.txt\n"}, std::pair{prompts[1], "b.txt\n"},
        std::pair{prompts[2], "c.txt\n"}}) {
    std::string seen;
    pollfd wait{.fd = screen, .events = POLLIN, .revents = 0};
    while (seen.size() < prompt.size() && poll(&wait, 1, 10'000) == 1) {
      std::array<char, 64> bytes{};
      const ssize_t n = read(screen, bytes.data(), prompt.size() - seen.size());
      if (n <= 0) break;
      seen.append(bytes.data(), static_cast<std::size_t>(n));
    }
    EXPECT_EQ(seen, prompt) << "not shown while the program waits for its answer";
    EXPECT_EQ(write(keys, answer, std::strlen(answer)), static_cast<ssize_t>(std::strlen(answer)));
  }
  close(keys);
  close(screen);
  program.join();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(test::read_file(dir / "c.txt"), "1\n2\n");
}

TEST(Program, CreatesTheOutputWithTheModeTheUmaskLeaves) {
  for (const auto& [umask, mode] : {std::pair{"002", 0664}, std::pair{"027", 0640}}) {
    SCOPED_TRACE(umask);
    const test::TempDir dir;
    test::write_file(dir / "a.txt", "1\n");
    test::write_file(dir / "b.txt", "2\n");
    const Result r =
        run(dir.path(), {"a.txt b.txt c.txt\n"}, "", "", "umask " + std::string(umask) + "; ");
    EXPECT_EQ(r.status, 0);
    struct stat st {};
    ASSERT_EQ(stat((dir / "c.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777U, static_cast<unsigned>(mode));
  }
}

// A pseudo-terminal for standard input: the test types at `master`; `slave` keeps it up.
struct Terminal {
  Terminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    name = ptsname(master);
    slave = open(name.c_str(), O_RDWR | O_NOCTTY);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  ~Terminal() {
    for (const int fd : {slave, master}) {
      if (fd >= 0) close(fd);
    }
  }
  int master = -1;
  int slave = -1;
  std::string name;
};

TEST(Program, AtATerminalDropsTheRestOfTheLastAnswersLineOnly) {
  struct Row {
    std::string typed;  // all of it before the program starts
    std::string left;   // still unread afterwards, for the next program
    int status = 0;
    std::string err{};
  };
  const std::vector<Row> rows = {
      {"a.txt b.txt c.txt echo SURPRISE\n", ""},
      // A line typed ahead is not the third name's line, however that line ends.
      {"a.txt\nb.txt\nc.txt\nnext\n", "next\n"},
      {"a.txt b.txt c.txt x\nnext\n", "next\n"},
      {"a.txt b.txt c.txt " + std::string(255, 'x') + "\nnext\n", "next\n"},
      {"a.txt b.txt c.txt " + std::string(300, 'x') + "\nnext\n", "next\n"},
      {"a.txt b.txt c.txt x\x04later\n", "later\n"},
      {"a.txt b.txt c.txt x\x04\x04later\n", "\x04later\n"},
      // Ctrl-D after the third name hands it over, the next one ends the input: the line is
      // over, and what was typed after the end is not taken.
      {"a.txt b.txt c.txt\x04\x04later\n", "later\n"},
      // Ctrl-D first is the end, whatever is typed after it.
      {"\x04"
       "a.txt b.txt c.txt\n",
       "a.txt b.txt c.txt\n", 1,
       "interclasare: intrarea standard: s-a terminat inainte de numele fisierului 1\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.typed));
    const Terminal tty;
    ASSERT_GE(tty.slave, 0);
    const test::TempDir dir;
    test::write_file(dir / "a.txt", "1\n");
    test::write_file(dir / "b.txt", "2\n");
    ASSERT_EQ(write(tty.master, row.typed.data(), row.typed.size()),
              static_cast<ssize_t>(row.typed.size()));

    const Result r = run(dir.path(), {.input = "", .redirect = "< " + tty.name});

    EXPECT_EQ(r.status, row.status);
    EXPECT_EQ(r.err, row.err);
    EXPECT_EQ(test::read_file(dir / "c.txt"), row.status == 0 ? "1\n2\n" : "");
    std::string left;  // an end of input (a read of nothing) shown as Ctrl-D
    pollfd unread{.fd = tty.slave, .events = POLLIN, .revents = 0};
    for (int lines = 0; lines < 10 && poll(&unread, 1, 0) == 1; ++lines) {
      std::array<char, 512> bytes{};
      const ssize_t n = read(tty.slave, bytes.data(), bytes.size());
      if (n < 0) break;
      left += n == 0 ? std::string("\x04") : std::string(bytes.data(), static_cast<std::size_t>(n));
    }
    EXPECT_EQ(left, row.left);
  }
}

// A run with standard input and output on a terminal of its own, as a user at a console starts
// it: each step waits until `screen` has been shown since the last step, then types `keys`.
struct Step {
  std::string screen;
  std::string keys;
};

struct TerminalRun {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string err;
  std::string screen;
  bool settings_kept = false;  // the terminal's settings afterwards are those before
};

TerminalRun run_at_terminal(const fs::path& dir, const std::vector<Step>& steps,
                            const std::string& lang) {
  TerminalRun r;
  const Terminal tty;
  if (tty.slave < 0) return r;
  termios before{};
  tcgetattr(tty.slave, &before);
  const test::TempDir io;
  const std::string err = (io / "err").string();
  const std::string command = "exec " + program() + " 2> " + quote(err);
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    const int fd = open(tty.name.c_str(), O_RDWR);  // the controlling terminal, as at a login
    dup2(fd, 0);
    dup2(fd, 1);
    if (chdir(dir.c_str()) == 0) {
      unsetenv("LC_ALL");
      unsetenv("LC_CTYPE");
      setenv("LANG", lang.c_str(), 1);
      execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
    }
    _exit(127);
  }
  // Reads what the program shows for up to `ms` milliseconds, or until `want` has been shown.
  std::size_t seen = 0;
  const auto show = [&](const std::string& want, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (want.empty() || r.screen.find(want, seen) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      pollfd ready{.fd = tty.master, .events = POLLIN, .revents = 0};
      if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) != 1) return false;
      std::array<char, 4096> bytes{};
      const ssize_t n = read(tty.master, bytes.data(), bytes.size());
      if (n <= 0) return false;
      r.screen.append(bytes.data(), static_cast<std::size_t>(n));
    }
    seen = r.screen.find(want, seen) + want.size();
    return true;
  };
  // The editor sets the terminal up for its keys after the prompt may show: keys typed before
  // would meet the terminal's own line editing, which takes Ctrl-D, Ctrl-V and others itself.
  const auto editing = [&] {
    termios now{};
    for (int waited = 0; waited < 500; ++waited) {
      if (tcgetattr(tty.slave, &now) == 0 && (now.c_lflag & ICANON) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  };
  for (const Step& step : steps) {
    EXPECT_TRUE(show(step.screen, 20'000)) << "never shown: " << step.screen;
    EXPECT_TRUE(editing()) << "the terminal was never set up for editing";
    EXPECT_EQ(write(tty.master, step.keys.data(), step.keys.size()),
              static_cast<ssize_t>(step.keys.size()));
  }
  int status = 0;
  for (int waited = 0; waitpid(child, &status, WNOHANG) == 0 && waited < 600; ++waited) {
    show("", 100);
  }
  if (waitpid(child, &status, WNOHANG) == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  show("", 200);  // what it showed just before it ended
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.err = test::read_file(io / "err");
  termios after{};
  tcgetattr(tty.slave, &after);
  r.settings_kept = before.c_iflag == after.c_iflag && before.c_oflag == after.c_oflag &&
                    before.c_lflag == after.c_lflag &&
                    std::equal(std::begin(before.c_cc), std::end(before.c_cc), after.c_cc);
  return r;
}

TEST(Program, AtATerminalAnswersAreEditedAndTabCompletesFileNames) {
#ifndef INTERCLASARE_LINE_EDITOR
  GTEST_SKIP() << "built without the line editor";
#endif
  struct Row {
    const char* what;
    std::vector<Step> steps;
    int status = 0;
    std::string err{};
    std::optional<std::string> out{};  // c.txt afterwards; none: not created
    std::string shows{};               // on the screen at the end, in this order
    std::string lang = "C.UTF-8";      // the locale the program starts in
  };
  const std::string left = "\x1b[D";
  const std::string up = "\x1b[A";
  const std::vector<Row> rows = {
      {.what = "Tab completes a name with a Romanian letter",
       .steps = {{prompts[0], "nu\t\r"}, {prompts[1], "b.txt\r"}, {prompts[2], "c.txt\r"}},
       .out = "1\n2\n3\n"},
      {.what = "Tab completes a folder with its /, then a name in it",
       .steps = {{prompts[0], "do\t\t\r"}, {prompts[1], "b.txt\r"}, {prompts[2], "c.txt\r"}},
       .out = "2\n4\n"},
      // Names are UTF-8 whatever the locale says: in the C locale too, Backspace takes back a
      // Romanian letter whole.
      {.what = "a letter of two bytes taken back whole, in the C locale",
       .steps = {{prompts[0], "num\xc4\x83\x7f\xc4\x83r.txt\r"},
                 {prompts[1], "b.txt\r"},
                 {prompts[2], "c.txt\r"}},
       .out = "1\n2\n3\n",
       .lang = "C"},
      {.what = "names edited with Left and Backspace",
       .steps = {{prompts[0], "n.xt" + left + left + "t\r"},
                 {prompts[1], "b.txx\x7ft\r"},
                 {prompts[2], "c.txt\r"}},
       .out = "2\n5\n"},
      {.what = "three names on one line answer three questions, each prompt shown",
       .steps = {{prompts[0], "n.txt b.txt c.txt\r"}},
       .out = "2\n5\n",
       .shows = prompts[1] + prompts[2]},
      // Ctrl-V puts the next key in the line as it is: a tab or a line end between names (the
      // terminal turns the CR of Enter into LF).
      {.what = "a tab and a line end typed into the line separate names",
       .steps = {{prompts[0], "n.txt\x16\tb.txt\x16\rc.txt\r"}},
       .out = "2\n5\n"},
      {.what = "Up recalls an earlier answer",
       .steps = {{prompts[0], "n.txt\r"}, {prompts[1], "b.txt\r"}, {prompts[2], up + up + "\r"}},
       .status = 1,
       .err = "interclasare: n.txt: este chiar fisierul de intrare n.txt\n"},
      {.what = "a name past the system's limit is refused, not cut",
       .steps = {{prompts[0], std::string(PATH_MAX, 'n') + "\r"}},
       .status = 1,
       .err = "interclasare: numele fisierului 1: nume de fisier prea lung\n"},
      {.what = "Ctrl-D on an empty line ends the input",
       .steps = {{prompts[0], "n.txt\r"}, {prompts[1], "\x04"}},
       .status = 1,
       .err = "interclasare: intrarea standard: s-a terminat inainte de numele fisierului 2\n"},
      {.what = "Ctrl-C ends the program with nothing created",
       .steps = {{prompts[0], "n.txt\r"}, {prompts[1], "b.t\x03"}},
       .status = 128 + SIGINT},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const test::TempDir dir;
    test::write_file(dir / "număr.txt", "1\n3\n");
    test::write_file(dir / "n.txt", "5\n");
    test::write_file(dir / "b.txt", "2\n");
    fs::create_directory(dir / "dosar");
    test::write_file(dir / "dosar/x.txt", "4\n");
    const TerminalRun r = run_at_terminal(dir.path(), row.steps, row.lang);
    EXPECT_EQ(r.status, row.status) << testing::PrintToString(r.screen);
    EXPECT_EQ(r.err, row.err);
    EXPECT_TRUE(r.settings_kept) << "the terminal's settings changed";
    EXPECT_EQ(fs::exists(dir / "c.txt"), row.out.has_value());
    EXPECT_EQ(test::read_file(dir / "c.txt"), row.out.value_or(""));
    EXPECT_NE(r.screen.find(row.shows), std::string::npos) << testing::PrintToString(r.screen);
    for (const std::string& prompt : prompts) {  // each shown once at most: no row asks again
      EXPECT_EQ(r.screen.find(prompt), r.screen.rfind(prompt)) << testing::PrintToString(r.screen);
    }
  }
}

TEST(Program, ATerminalInputThatEndedIsNeverReadAgain) {
  struct Row {
    std::vector<std::string> typed;  // one after another, a moment apart
    std::string out;
  };
  const std::vector<Row> rows = {
      // Ctrl-D after text hands over the line, "1", and is not yet the end; the next is.
      {{"1\x04", "\x04", "7\n\x04"}, "1\n2\n3\n"},
      // Ctrl-D first: the end at once, even of a first read.
      {{"\x04", "7\n\x04"}, "2\n3\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.typed));
    const Terminal tty;
    ASSERT_GE(tty.slave, 0);
    const test::TempDir dir;
    test::write_file(dir / "b.txt", "2\n3\n");
    std::thread user([&] {
      for (const std::string& keys : row.typed) {
        EXPECT_EQ(write(tty.master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
      }
    });
    const Result r = run(dir.path(), {tty.name + " b.txt c.txt\n"});
    user.join();

    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(test::read_file(dir / "c.txt"), row.out);
  }
}

TEST(Program, AnUnreadableInputIsRefusedInRomanian) {
  const test::TempDir dir;
  test::write_file(dir / "a.txt", "1\n");
  test::write_file(dir / "b.txt", "2\n");
  fs::permissions(dir / "a.txt", fs::perms::none);
  // Root reads anything: as root the program runs as an unprivileged user, from a copy in the
  // test's folder, which that user can reach wherever the checkout is (a 0700 home, say).
  std::string as_nobody;
  if (geteuid() == 0) {
    as_nobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    if (std::system((as_nobody + "true 2>/dev/null").c_str()) != 0) {
      GTEST_SKIP() << "running as root, and setpriv cannot drop to an unprivileged user here";
    }
  }
  const test::TempDir bin;
  fs::copy_file(INTERCLASARE_EXE, bin / "interclasare");
  const std::string built = std::exchange(exe_path(), (bin / "interclasare").string());
  const Result r = run(dir.path(), {"a.txt b.txt c.txt\n"}, "", "", as_nobody);
  exe_path() = built;
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "interclasare: a.txt: permisiune refuzata\n");
  EXPECT_FALSE(fs::exists(dir / "c.txt"));
}

// The output of a shell command, or "" when it fails.
std::string shell(const std::string& command, const fs::path& out) {
  return std::system((command + " > " + quote(out) + " 2>/dev/null").c_str()) == 0
             ? test::read_file(out)
             : "";
}

TEST(Program, AFullFileSystemLeavesTheOutputWithWholeLines) {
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

  const Result r = run(dir.path(), {"a.txt b.txt full/c.txt\n"});
  const std::string written = test::read_file(dir / "full/c.txt");
  EXPECT_EQ(std::system(("umount " + quote(dir / "full")).c_str()), 0);

  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "interclasare: full/c.txt: nu mai este spatiu pe dispozitiv\n");
  EXPECT_TRUE(written == numbers.substr(0, std::size_t{65536} / 7 * 7))
      << written.size() << " bytes, ending " << testing::PrintToString(written.substr(65520));
}

TEST(Program, FilesOnTwoFileSystemsWithOneInodeNumberAreTwoFiles) {
  const test::TempDir dir;
  for (const char* sub : {"x", "y"}) {
    fs::create_directory(dir / sub);
    if (std::system(
            ("mount -t tmpfs -o size=64k tmpfs " + quote(dir / sub) + " 2>/dev/null").c_str()) !=
        0) {
      GTEST_SKIP() << "cannot mount a small tmpfs here (not root?)";
    }
  }
  test::write_file(dir / "x/a.txt", "1\n3\n");
  test::write_file(dir / "y/c.txt", "old\n");
  test::write_file(dir / "b.txt", "2\n");
  struct stat a {};
  struct stat c {};
  const bool same_number = stat((dir / "x/a.txt").c_str(), &a) == 0 &&
                           stat((dir / "y/c.txt").c_str(), &c) == 0 && a.st_ino == c.st_ino;

  const Result r = run(dir.path(), {"x/a.txt b.txt y/c.txt\n"});
  const std::string written = test::read_file(dir / "y/c.txt");
  for (const char* sub : {"x", "y"}) {
    EXPECT_EQ(std::system(("umount " + quote(dir / sub)).c_str()), 0);
  }

  if (!same_number) GTEST_SKIP() << "the two first files did not get one inode number";
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(written, "1\n2\n3\n");
}

TEST(Program, ABlockDeviceThatIsAnInputIsNotOverwritten) {
  const test::TempDir dir;
  const std::string image = "1\n2\n" + std::string(4092, ' ');
  test::write_file(dir / "img", image);
  test::write_file(dir / "b.txt", "3\n");
  std::string device = shell("losetup -f --show " + quote(dir / "img"), dir / "dev");
  if (device.empty()) GTEST_SKIP() << "no loop device here (not root?)";
  device.pop_back();  // the line end
  // A second node for the same device: a different file, the same disk.
  const std::string numbers = shell("stat -c '%t %T' " + device, dir / "numbers");
  const bool node = std::system(("cd " + quote(dir.path()) + " && mknod blk b $(printf '%d %d' 0x" +
                                 numbers.substr(0, numbers.find(' ')) + " 0x" +
                                 numbers.substr(numbers.find(' ') + 1) + ")")
                                    .c_str()) == 0;

  const Result same = run(dir.path(), {device + " b.txt " + device + '\n'});
  const Result other = run(dir.path(), {device + " b.txt blk\n"});
  EXPECT_EQ(std::system(("losetup -d " + device).c_str()), 0);

  EXPECT_EQ(same.status, 1);
  EXPECT_EQ(same.err,
            "interclasare: " + device + ": este chiar fisierul de intrare " + device + '\n');
  EXPECT_TRUE(node);
  EXPECT_EQ(other.status, 1);
  EXPECT_EQ(other.err, "interclasare: blk: este chiar fisierul de intrare " + device + '\n');
  EXPECT_TRUE(test::read_file(dir / "img") == image) << "the image behind the device changed";
}
#endif

#ifndef _WIN32
TEST(Program, MergesTenMillionNumbersAsTheModelDoes) {
  const test::TempDir dir;
  std::mt19937 random(7);
  std::array<std::string, 2> inputs;
  for (std::string& text : inputs) {
    std::vector<std::int32_t> numbers(5'000'000);
    for (std::int32_t& nr : numbers) nr = static_cast<std::int32_t>(random());
    std::sort(numbers.begin(), numbers.end());
    for (const std::int32_t nr : numbers)
      text += std::to_string(nr) + (random() % 4 == 0 ? " " : "\n");
  }
  test::write_file(dir / "a.txt", inputs[0]);
  test::write_file(dir / "b.txt", inputs[1]);

  const Result r = run(dir.path(), {"a.txt b.txt c.txt\n"}, "", "", "", row_seconds(600));

  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const model::Merged want = model::merge(inputs[0], inputs[1], "a.txt", "b.txt");
  ASSERT_EQ(want.error, "");
  EXPECT_TRUE(test::read_file(dir / "c.txt") == want.out) << "the output differs from the model's";
}
#endif

}  // namespace
