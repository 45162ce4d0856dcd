// The dialogue at a terminal: a pseudo-terminal that the test drives itself, as a user types.
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <utility>

#include "program.hpp"

namespace {

using namespace end_to_end;  // NOLINT(google-build-using-namespace): the harness of these tables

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

struct LineRow {
  std::string typed;  // all of it before the program starts
  std::string left;   // still unread afterwards, for the next program
  int status = 0;
  std::string err{};
};

std::vector<LineRow> line_rows() {
  return {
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
      // An end after the first name is the end: a terminal is not read again.
      {"a.txt\x04\x04", "", 1,
       "interclasare: intrarea standard: s-a terminat inainte de numele fisierului 2\n"},
      // The terminal keeps 4095 bytes of a line: one that long may have lost its end, and is
      // refused rather than taken as some shorter name.
      {std::string(4100, 'x') + " b.txt c.txt\nnext\n", "next\n", 1,
       "interclasare: intrarea standard: randul tastat are 4095 de octeti, cat pastreaza "
       "terminalul, si restul lui s-a pierdut; dati numele pe randuri separate\n"},
      {"a.txt b.txt c.txt" + std::string(4094 - 17, ' ') + "\nnext\n", "next\n"},
      // A refused name drops the rest of its line too: the shell does not run it.
      {"\"\" b.txt c.txt; echo RAN\nnext\n", "next\n", 1,
       "interclasare: numele fisierului 1: este gol\n"},
      {"a.txt lipsa.txt c.txt; echo RAN\nnext\n", "next\n", 1,
       "interclasare: lipsa.txt: nu exista un astfel de fisier sau director\n"},
      // Ctrl-D first is the end, whatever is typed after it.
      {"\x04"
       "a.txt b.txt c.txt\n",
       "a.txt b.txt c.txt\n", 1,
       "interclasare: intrarea standard: s-a terminat inainte de numele fisierului 1\n"},
  };
}

void PrintTo(const LineRow& row, std::ostream* os) { *os << testing::PrintToString(row.typed); }

class TerminalLine : public testing::TestWithParam<LineRow> {};

TEST_P(TerminalLine, OnlyTheRestOfTheLastAnswersLineIsDropped) {
  const LineRow& row = GetParam();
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

INSTANTIATE_TEST_SUITE_P(Program, TerminalLine, testing::ValuesIn(line_rows()), test::row_name);

// A run with standard input and output on a terminal of its own, as a user at a console starts
// it: each step waits until `screen` has been shown since the last step (when it is given) and
// the terminal is in `mode`, then types `keys`, or sends `signal` to the process the run began
// with (or to its descendant named `to`), and writes `to_fifo` to the FIFO "p" in the run's
// folder, as another process would. With `hold_fifo` the step first waits until the program has
// opened the FIFO to read, and holds it open to write until a step writes `to_fifo`: until then
// the program waits in its merge, reading.
enum class Mode {
  any,
  editing,    // a line editor has it: no line discipline of its own
  canonical,  // no editor has it: a program runs, or waits, with the terminal as it was
};

struct Step {
  std::string screen;
  std::string keys;
  int signal = 0;
  Mode mode = Mode::any;
  std::string to_fifo{};
  std::string to{};
  bool hold_fifo = false;
  bool handled = false;  // after `signal`, wait until its handler is done: waiting for a key
};

// Waits (twenty seconds at most) until `pid` has taken `sig` and is back waiting for a key, or
// stopped, so that what its handlers did is done: the signal no longer pending, then the
// process asleep in poll (or ppoll), as the editor's read loop waits, or stopped.
bool handled(pid_t pid, int sig) {
  const fs::path proc = "/proc/" + std::to_string(pid);
  const std::uint64_t bit = std::uint64_t{1} << (sig - 1);
  bool taken = false;
  for (int waited = 0; waited < 20'000; ++waited) {
    std::istringstream status(test::read_file(proc / "status"));
    std::uint64_t pending = 0;
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("SigPnd:") || line.starts_with("ShdPnd:")) {
        pending |= std::stoull(line.substr(7), nullptr, 16);
      }
    }
    taken = taken || (pending & bit) == 0;
    const std::string call = test::read_file(proc / "syscall");
    const std::string number = call.substr(0, call.find(' '));
    const std::string stat = test::read_file(proc / "stat");
    const bool stopped = stat.substr(stat.rfind(')') + 2, 1) == "T";
    if (taken &&
        (stopped || number == std::to_string(SYS_poll) || number == std::to_string(SYS_ppoll))) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// The first descendant of `root` whose command is `name`, or 0.
pid_t descendant(pid_t root, const std::string& name) {
  std::vector<pid_t> family = {root};
  for (std::size_t i = 0; i < family.size(); ++i) {
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
      const std::string stat = test::read_file(entry.path() / "stat");
      const std::size_t close = stat.rfind(')');
      if (close == std::string::npos) continue;
      // "PID (COMMAND) STATE PPID ..."
      std::istringstream after(stat.substr(close + 2));
      std::string state;
      pid_t parent = 0;
      after >> state >> parent;
      if (parent != family[i]) continue;
      const auto pid = static_cast<pid_t>(std::stol(entry.path().filename().string()));
      if (stat.substr(stat.find('(') + 1, close - stat.find('(') - 1) == name) return pid;
      family.push_back(pid);
    }
  }
  return 0;
}

struct TerminalRun {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string err;
  std::string screen;
  bool settings_kept = false;  // the terminal's settings afterwards are those before
  bool steps_shown = true;     // each step's screen was shown, and the editor had the terminal
};

// `around` is the shell command that runs the program, which stands for "{}" in it.
// `edited`: the line editor is expected to take the terminal before each step.
TerminalRun run_at_terminal(const fs::path& dir, const std::vector<Step>& steps,
                            const std::string& lang, std::string around, const std::string& term,
                            bool errors_on_screen, bool edited = true, bool expect_steps = true) {
  TerminalRun r;
  const Terminal tty;
  if (tty.slave < 0) return r;
  termios before{};
  tcgetattr(tty.slave, &before);
  const test::TempDir io;
  const std::string err = (io / "err").string();
  const std::string command = around.replace(
      around.find("{}"), 2, program() + (errors_on_screen ? " 2>&1" : " 2> " + quote(err)));
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    const int fd = open(tty.name.c_str(), O_RDWR);  // the controlling terminal, as at a login
    dup2(fd, 0);
    dup2(fd, 1);
    // The program starts as from a login shell at a real terminal, whatever the test inherited:
    // a terminal type the editor knows (not dumb, not unset), and default signal dispositions
    // (a background job of a script starts with SIGINT and SIGQUIT ignored).
    for (const int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) (void)std::signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (chdir(dir.c_str()) == 0) {
      setenv("TERM", term.c_str(), 1);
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
  // And it gives the terminal back after the line: a Ctrl-Z before then is a key of its own.
  const auto in_mode = [&](bool canonical) {
    termios now{};
    for (int waited = 0; waited < 500; ++waited) {
      if (tcgetattr(tty.slave, &now) == 0 && ((now.c_lflag & ICANON) != 0) == canonical) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  };
  int fifo = -1;  // the FIFO "p", open to write
  for (const Step& step : steps) {
    // Keys with nothing to wait for are typed at once: the terminal keeps them in order.
    if (!step.screen.empty()) {
      r.steps_shown = show(step.screen, 20'000) && r.steps_shown;
      EXPECT_TRUE(r.steps_shown || !expect_steps) << "never shown: " << step.screen;
      // A run whose steps may fail is given up at once, for the caller to start again.
      if (!r.steps_shown && !expect_steps) break;
    }
    if (edited || step.mode != Mode::any) {
      const bool canonical = step.mode == Mode::canonical;
      r.steps_shown = in_mode(canonical) && r.steps_shown;
      EXPECT_TRUE(r.steps_shown || !expect_steps)
          << "the terminal was never " << (canonical ? "given back" : "set up for editing");
    }
    if (step.hold_fifo || (!step.to_fifo.empty() && fifo < 0)) {
      // Once the program has opened the FIFO to read (twenty seconds at most): opening it to
      // write without waiting fails until then.
      for (int waited = 0; fifo < 0 && waited < 2000; ++waited) {
        fifo = open((dir / "p").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fifo < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      EXPECT_GE(fifo, 0) << "the FIFO never had a reader";
    }
    if (!step.to_fifo.empty() && fifo >= 0) {
      EXPECT_EQ(write(fifo, step.to_fifo.data(), step.to_fifo.size()),
                static_cast<ssize_t>(step.to_fifo.size()));
      close(fifo);
      fifo = -1;
    }
    if (step.signal != 0) {
      const pid_t target = step.to.empty() ? child : descendant(child, step.to);
      EXPECT_NE(target, 0) << "no process " << step.to;
      EXPECT_EQ(kill(target, step.signal), 0);
      if (step.handled) {
        EXPECT_TRUE(handled(target, step.signal)) << "never handled";
      }
      continue;
    }
    EXPECT_EQ(write(tty.master, step.keys.data(), step.keys.size()),
              static_cast<ssize_t>(step.keys.size()));
  }
  if (fifo >= 0) close(fifo);
  // Its end, for a minute at most (none for a run given up), reading what it shows meanwhile.
  int status = 0;
  if (!r.steps_shown && !expect_steps) kill(child, SIGKILL);
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (waitpid(child, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < until) {
    pollfd ready{.fd = tty.master, .events = POLLIN, .revents = 0};
    if (poll(&ready, 1, 20) == 1) {
      std::array<char, 4096> bytes{};
      const ssize_t n = read(tty.master, bytes.data(), bytes.size());
      if (n > 0) r.screen.append(bytes.data(), static_cast<std::size_t>(n));
    }
  }
  if (waitpid(child, &status, WNOHANG) == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  // What it showed before it ended comes before a mark written after it: read up to the mark.
  const std::string end = "\x01end\x01";
  EXPECT_EQ(write(tty.slave, end.data(), end.size()), static_cast<ssize_t>(end.size()));
  if (show(end, 20'000)) r.screen.erase(r.screen.rfind(end));
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.err = test::read_file(io / "err");
  termios after{};
  tcgetattr(tty.slave, &after);
  r.settings_kept = before.c_iflag == after.c_iflag && before.c_oflag == after.c_oflag &&
                    before.c_lflag == after.c_lflag &&
                    std::equal(std::begin(before.c_cc), std::end(before.c_cc), after.c_cc);
  return r;
}

struct EditRow {
  std::string what;
  std::vector<Step> steps;
  int status = 0;
  std::string err{};
  std::optional<std::string> out{};  // c.txt afterwards; none: not created
  std::string shows{};               // on the screen at the end, in this order, if any
  std::string lang = "C.UTF-8";      // the locale the program starts in
  std::string around = "exec {}";    // the shell command that runs it, at "{}"
  std::string term = "xterm";        // the terminal's type
  bool errors_on_screen = false;     // standard error on the terminal too, not in `err`
};

// A BIG5 locale made where the run can use it, and what the program says of its letters.
const std::string big5 =
    "mkdir loc && localedef -i zh_TW -f BIG5 loc/zh_TW.BIG5 >/dev/null 2>&1; LOCPATH=$PWD/loc exec "
    "{}";
const std::string big5_refused =
    "interclasare: intrarea standard: randul tastat are o litera care, in codarea localei, "
    "contine octetul unui caracter ca \\ sau ', pe care numele nu il pot deosebi; folositi o "
    "localizare UTF-8\n";

// A typed line holding a byte that is not UTF-8 text, with or without the editor.
const std::string not_text_refused =
    "interclasare: intrarea standard: randul tastat are octeti care nu sunt text UTF-8, "
    "codarea localei\n";

// A typed line holding a C1 control character, with or without the editor.
const std::string control_refused =
    "interclasare: intrarea standard: randul tastat are un caracter de control (U+0080 pana la "
    "U+009F), care nu se vede pe ecran si pe care editorul il ia drept tasta\n";

const std::string latin2 =
    "mkdir loc && localedef -i ro_RO -f ISO-8859-2 loc/ro_RO.ISO-8859-2 >/dev/null 2>&1; "
    "LOCPATH=$PWD/loc exec {}";

// The program, then the shell reads a line: what the program left of the input is shown.
const std::string then_read = "{} > log.txt; echo next; read x; echo \"[$x]\"";

// Whether a row's locale can be made here: BIG5 and Latin-2 need the locales' sources.
bool can_make(const std::string& lang) {
  const std::string charmap = lang == "zh_TW.BIG5"         ? "BIG5"
                              : lang == "ro_RO.ISO-8859-2" ? "ISO-8859-2"
                                                           : "";
  return charmap.empty() || fs::exists("/usr/share/i18n/charmaps/" + charmap + ".gz");
}

std::vector<EditRow> edit_rows() {
  const std::string left = "\x1b[D";
  const std::string up = "\x1b[A";
  std::vector<EditRow> rows = {
      {.what = "Tab completes a name with a Romanian letter",
       .steps = {{prompts[0], "nu\t\r"}, {prompts[1], "b.txt\r"}, {prompts[2], "c.txt\r"}},
       .out = "1\n2\n3\n"},
      {.what = "Tab completes a folder with its /, then a name in it",
       .steps = {{prompts[0], "do\t\t\r"}, {prompts[1], "b.txt\r"}, {prompts[2], "c.txt\r"}},
       .out = "2\n4\n"},
      // A completed name is written as the dialogue reads it back: whole, blanks and all.
      {.what = "Tab completes a name with blanks, read back whole",
       .steps = {{prompts[0], "fis\t b.txt c.txt\r"}},
       .out = "2\n3\n"},
      {.what = "Tab completes a folder with blanks, then a name in it",
       .steps = {{prompts[0], "dir\ty\t b.txt c.txt\r"}},
       .out = "1\n2\n"},
      {.what = "Tab completes what was typed with a backslash before a blank",
       .steps = {{prompts[0], "fisier\\ c\t b.txt c.txt\r"}},
       .out = "2\n3\n"},
      // Inside a quote left open, completion writes the name in it and closes it; the word
      // ends only at a blank, so that after an escaped quote or a `=` it goes on.
      {.what = "Tab inside an open single quote completes and closes it",
       .steps = {{prompts[0], "'fis\t b.txt c.txt\r"}},
       .out = "2\n3\n"},
      {.what = "Tab inside an open double quote completes and closes it",
       .steps = {{prompts[0], "\"fis\t b.txt c.txt\r"}},
       .out = "2\n3\n"},
      {.what = "Tab after an escaped quote completes the name",
       .steps = {{prompts[0], "q\\'\t b.txt c.txt\r"}},
       .out = "2\n4\n"},
      // Completion writes only what reads back as the name: a name with a line end has no
      // such writing, and is not offered.
      {.what = "Tab on a name that holds a line end offers nothing",
       .steps = {{prompts[0], "zz\t b.txt c.txt\r"}},
       .status = 1,
       .err = "interclasare: zz: nu exista un astfel de fisier sau director\n"},
      // The word completed is found by the grammar: a blank inside a quote stays in it.
      {.what = "Tab inside an open quote, after a blank in it",
       .steps = {{prompts[0], "'rap\tv\t b.txt c.txt\r"}},
       .out = "2\n7\n"},
      {.what = "Tab inside an open double quote, in a folder with a blank",
       .steps = {{prompts[0], "\"sub dir/in\t b.txt c.txt\r"}},
       .out = "2\n8\n"},
      // `~` is $HOME, for completion as for the name read.
      {.what = "Tab after a tilde looks in HOME",
       .steps = {{prompts[0], "~/x\t b.txt c.txt\r"}},
       .out = "2\n9\n",
       .around = "mkdir h && echo 9 > h/x.txt && HOME=$PWD/h exec {}"},
      {.what = "Tab after a tilde completes a folder in HOME with its /",
       .steps = {{prompts[0], "~/s\tx\t b.txt c.txt\r"}},
       .out = "2\n9\n",
       .around = "mkdir -p h/sub && echo 9 > h/sub/x.txt && HOME=$PWD/h exec {}"},
      // A quoted `~` is a character: completion looks for names that begin with it, here, and
      // names them as typed (the error quotes the name).
      {.what = "Tab after a quoted tilde completes a name that begins with one",
       .steps = {{prompts[0], "\\~t\t b.txt c.txt\r"}},
       .status = 1,
       .err = "interclasare: ~t.txt:1:1: se astepta un numar, s-a gasit \"x\"\n",
       .around = "echo x > '~t.txt' && exec {}"},
      {.what = "Tab after an equals sign completes the name",
       .steps = {{prompts[0], "x=\t b.txt c.txt\r"}},
       .out = "1\n2\n"},
      // A byte that is not text in the locale's encoding would be dropped by the editor, and
      // another name made: the answer is refused, and completion erases nothing typed.
      {.what = "a Latin-2 letter typed with no locale set",
       .steps = {{prompts[0], "ie\xbaire.txt b.txt c.txt\r"}},
       .status = 1,
       .err = not_text_refused,
       .lang = "C"},
      // In a Latin-2 locale the byte is that locale's letter, s with a cedilla.
      {.what = "a Latin-2 letter typed in a Latin-2 locale",
       .steps = {{prompts[0], "ie\xbaire.txt b.txt c.txt\r"}},
       .out = "1\n2\n",
       .lang = "ro_RO.ISO-8859-2",
       .around = latin2},
      // In BIG5 the second byte of 功 is 0x5C, a backslash to a grammar of bytes: the line is
      // refused, never made some other name.
      {.what = "a BIG5 letter ending in the byte of a backslash",
       .steps = {{prompts[0], "\xa5\x5c.txt b.txt c.txt\r"}},
       .status = 1,
       .err = big5_refused,
       .lang = "zh_TW.BIG5",
       .around = big5},
      {.what = "a Latin-1 letter typed in a UTF-8 locale",
       .steps = {{prompts[0], "n.txt b.txt x\xe9y.txt\r"}},
       .status = 1,
       .err = not_text_refused},
      // What the editor takes for a key, or drops, where it was typed as text: a C1 control
      // (U+0080 beeps, U+0088 deletes the word before it) and a NUL after Ctrl-V. The line is
      // refused, as without the editor; a NUL typed alone is Ctrl-@, a key (set the mark).
      {.what = "a C1 control character the editor drops",
       .steps = {{prompts[0], "n\xc2\x80.txt b.txt c.txt\r"}},
       .status = 1,
       .err = control_refused},
      {.what = "a C1 control character the editor takes for a key that deletes a word",
       .steps = {{prompts[0], "zz\xc2\x88n.txt b.txt c.txt\r"}},
       .status = 1,
       .err = control_refused},
      {.what = "a C1 control character after Ctrl-V",
       .steps = {{prompts[0], "n\x16\xc2\x85.txt b.txt c.txt\r"}},
       .status = 1,
       .err = control_refused},
      {.what = "a NUL after Ctrl-V, which the editor drops",
       .steps = {{prompts[0], std::string("n.t\x16") + '\0' + "xt b.txt c.txt\r"}},
       .status = 1,
       .err = "interclasare: intrarea standard: randul tastat contine un octet nul\n"},
      {.what = "a NUL after the terminal's own quoting key, stty lnext ^X",
       .steps = {{prompts[0], std::string("n.t\x18") + '\0' + "xt b.txt c.txt\r"}},
       .status = 1,
       .err = "interclasare: intrarea standard: randul tastat contine un octet nul\n",
       .around = "stty lnext ^X; {}; s=$?; stty lnext ^V; exit $s"},
      {.what = "a NUL typed alone is a key, Ctrl-@",
       .steps = {{prompts[0], "n.txt" + std::string(1, '\0') + " b.txt c.txt\r"}},
       .out = "2\n5\n"},
      // The system stops no job of an orphaned process group (the program leads its session
      // here, as under tmux or script): the editor has its settings back at once.
      {.what = "Ctrl-Z where the job cannot stop, editing goes on",
       .steps = {{prompts[0], "n.t"},
                 {.screen = "n.t", .keys = "", .signal = SIGTSTP, .handled = true},
                 {"", "\t b.txt c.txt\r"}},
       .out = "2\n5\n"},
      // With HOME empty, `~/x` is `/x`, as every shell reads it; Tab looks there too.
      {.what = "Tab after a tilde with HOME empty looks in the root",
       .steps = {{prompts[0], "~/et\tlipsa b.txt c.txt\r"}},
       .status = 1,
       .err = "interclasare: /etc/lipsa: nu exista un astfel de fisier sau director\n",
       .around = "mkdir '~' && echo 9 > '~/etlipsa' && HOME= exec {}"},
      // The part common to two names that ends inside a letter is cut back to whole letters.
      {.what = "Tab with names that differ inside a letter completes whole letters",
       .steps = {{prompts[0],
                  "u\t\xc8\x99"
                  "a.txt b.txt c.txt\r"}},
       .out = "1\n2\n"},
      {.what = "Tab with only a name that is not UTF-8 to complete keeps what was typed",
       .steps = {{prompts[0], "ie\t b.txt c.txt\r"}},
       .status = 1,
       .err = "interclasare: ie: nu exista un astfel de fisier sau director\n"},
      {.what = "a name with blanks typed between single quotes",
       .steps = {{prompts[0], "'fisier cu spatiu.txt' b.txt c.txt\r"}},
       .out = "2\n3\n"},
      {.what = "a name with blanks typed with backslashes and double quotes",
       .steps = {{prompts[0], "fisier\\ cu\\ spatiu.txt \"b\".txt c\\.txt\r"}},
       .out = "2\n3\n"},
      // Names are UTF-8 whatever the locale says: in the C locale too, Backspace takes back a
      // Romanian letter whole.
      {.what = "a letter of two bytes taken back whole, in the C locale",
       .steps = {{prompts[0], "num\xc4\x83\x7f\xc4\x83r.txt\r"},
                 {prompts[1], "b.txt\r"},
                 {prompts[2], "c.txt\r"}},
       .out = "1\n2\n3\n",
       .lang = "C"},
      // Bracketed paste left on by another program: the marks around a paste are no text.
      {.what = "a pasted line, between the marks of bracketed paste",
       .steps = {{prompts[0], "\x1b[200~n.txt b.txt c.txt\x1b[201~\r"}},
       .out = "2\n5\n"},
      // A paste whose end mark follows its last line is read to that mark: none of it is
      // left for the shell, which reads the next line typed as it was typed.
      {.what = "a paste of three lines, its end mark after the last",
       .steps = {{prompts[0], "\x1b[200~n.txt\rb.txt\rc.txt\r\x1b[201~"},
                 {"next", "later\r", 0, Mode::canonical}},
       .out = "2\n5\n",
       .shows = "[later]",
       .around = "{}; echo next; read x; echo \"[$x]\""},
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
      {.what = "blanks after the last name of a line: the next name comes from the next line",
       .steps = {{prompts[0], "n.txt  \r"}, {prompts[1], "b.txt c.txt\r"}},
       .out = "2\n5\n"},
      {.what = "Up recalls an earlier answer",
       .steps = {{prompts[0], "n.txt\r"}, {prompts[1], "b.txt\r"}, {prompts[2], up + up + "\r"}},
       .status = 1,
       .err = "interclasare: n.txt: este chiar fisierul de intrare n.txt\n"},
      // A line typed ahead in the terminal's own mode may have been cut at 4095 bytes: a line
      // of just that length is refused with the editor too (one longer is typed into it).
      {.what = "an edited line of just the length the terminal keeps is refused",
       .steps = {{prompts[0], std::string(4095, 'n') + "\r"}},
       .status = 1,
       .err = "interclasare: intrarea standard: randul tastat are 4095 de octeti, cat pastreaza "
              "terminalul, si restul lui s-a pierdut; dati numele pe randuri separate\n"},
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
      // A signal is the program's alone: the shell that started it goes on. SIGALRM is
      // timeout's own timer: it runs out at the second question.
      {.what = "a signal from timeout ends the program, and only the program",
       .steps = {{prompts[0], "n.txt\r"}, {prompts[1], "", SIGALRM, Mode::any, "", "timeout"}},
       .shows = "status=143",
       .around = "timeout --foreground --preserve-status 60 {}; echo status=$?"},
      // The editor's own warnings are not the program's to show, and its settings file is read
      // only when it is a file.
      {.what = "an unknown terminal type: answers edited, no warning shown",
       .steps = {{prompts[0], "n.txt b.txt c.txt\r"}},
       .out = "2\n5\n",
       .term = "no-such-terminal"},
      {.what = "a FIFO as the editor's settings file is not waited for",
       .steps = {{prompts[0], "n.txt b.txt c.txt\r"}},
       .out = "2\n5\n",
       .around = "mkdir h && mkfifo h/.editrc && HOME=$PWD/h exec {}"},
      {.what = "a FIFO named by EDITRC is not waited for",
       .steps = {{prompts[0], "n.txt b.txt c.txt\r"}},
       .out = "2\n5\n",
       .around = "mkfifo f && EDITRC=$PWD/f exec {}"},
      // One terminal under two names: /dev/tty stands for the one /dev/stdin is.
      {.what = "the terminal as /dev/tty and as /dev/stdin, both inputs",
       .steps = {{prompts[0], "/dev/tty\r"}, {prompts[1], "/dev/stdin\r"}, {prompts[2], "c.txt\r"}},
       .status = 1,
       .err = "interclasare: /dev/stdin: este chiar fisierul de intrare /dev/tty, care nu poate fi "
              "citit de doua ori\n"},
      // An error begins a line of its own: not after a prompt, nor after Ctrl-D.
      {.what = "Ctrl-D on an empty line, the error on a line of its own",
       .steps = {{prompts[0], "n.txt\r"}, {prompts[1], "\x04"}},
       .status = 1,
       .shows =
           prompts[1] +
           "^D\r\ninterclasare: intrarea standard: s-a terminat inainte de numele fisierului 2",
       .errors_on_screen = true},
      {.what = "answers on one line past the prompts, the error on a line of its own",
       .steps = {{prompts[0], "n.txt lipsa.txt c.txt\r"}},
       .status = 1,
       .shows = prompts[2] + "\r\ninterclasare: lipsa.txt: nu exista",
       .errors_on_screen = true},
      {.what = "an error after Enter begins right on the next line",
       .steps = {{prompts[0], "n.txt\r"}, {prompts[1], "lipsa.txt\r"}, {prompts[2], "c.txt\r"}},
       .status = 1,
       .shows = "c.txt\r\ninterclasare: lipsa.txt: nu exista",
       .errors_on_screen = true},
      // A signal that was ignored at the start stays ignored, as for a background job.
      {.what = "Ctrl-C ignored from the start stays ignored",
       .steps = {{prompts[0], "n.txt\r"},
                 {prompts[1], "b.t"},
                 {"b.t", "\x03"},  // after the editor took it: the terminal drops what it holds
                 {"", "xt\r"},
                 {prompts[2], "c.txt\r"}},
       .out = "2\n5\n",
       .around = "trap '' INT; exec {}"},
      // A resized window is taken in by the read loop, outside the handler: the line goes on.
      {.what = "a window resized while a name is typed keeps the line",
       .steps = {{prompts[0], "n.t"},
                 {"n.t", "", SIGWINCH, Mode::any, "", "", false, true},
                 {"", "xt b.txt c.txt\r"}},
       .out = "2\n5\n"},
      {.what = "with no HOME and no EDITRC, no settings file is read",
       .steps = {{prompts[0], "n.t\tb.txt c.txt\r"}},
       .out = "2\n5\n",
       .around = "unset HOME EDITRC; exec {}"},
  };
  // A run without a controlling terminal puts its settings back too.
  rows.push_back(
      {.what = "started by setsid, a signal ends it, the terminal as it was",
       .steps = {{prompts[0], "n.txt\r"}, {prompts[1], "", SIGALRM, Mode::any, "", "timeout"}},
       .status = 128 + SIGTERM,
       .around = "exec setsid -w timeout --preserve-status 60 {}"});
  // The faults too, as they would come from a fault of the program's or the library's.
  for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM, SIGXCPU,
                        SIGVTALRM, SIGPROF, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGSYS, SIGTRAP}) {
    rows.push_back({.what = std::string("signal ") + sigabbrev_np(sig) +
                            " ends the program by that signal, the terminal as it was",
                    .steps = {{prompts[0], "n.txt\r"}, {prompts[1], "", sig}},
                    .status = 128 + sig});
  }
  return rows;
}

void PrintTo(const EditRow& row, std::ostream* os) { *os << '"' << row.what << '"'; }

class TerminalEditing : public testing::TestWithParam<EditRow> {};

TEST_P(TerminalEditing, AnswersAreEditedAndTabCompletesFileNames) {
#ifndef INTERCLASARE_LINE_EDITOR
  GTEST_SKIP() << "built without the line editor";
#endif
  const EditRow& row = GetParam();
  if (!can_make(row.lang)) GTEST_SKIP() << "no " << row.lang << " here (Debian: locales)";
  const test::TempDir dir;
  test::write_file(dir / "număr.txt", "1\n3\n");
  test::write_file(dir / "n.txt", "5\n");
  test::write_file(dir / "b.txt", "2\n");
  fs::create_directory(dir / "dosar");
  test::write_file(dir / "dosar/x.txt", "4\n");
  test::write_file(dir / "fisier cu spatiu.txt", "3\n");
  fs::create_directory(dir / "dir cu spatiu");
  test::write_file(dir / "dir cu spatiu/y.txt", "1\n");
  test::write_file(dir / "q'x.txt", "4\n");
  test::write_file(dir / "x=1.txt", "1\n");
  test::write_file(dir / "zz\nq.txt", "6\n");
  test::write_file(dir / "raport final.txt", "6\n");
  test::write_file(dir / "raport vechi.txt", "7\n");
  test::write_file(dir / "vara.txt", "6\n");
  fs::create_directory(dir / "sub dir");
  test::write_file(dir / "sub dir/intrare.txt", "8\n");
  test::write_file(dir / "ie\xbaire.txt", "1\n");
  test::write_file(dir /
                       "ux\xc8\x99"
                       "a.txt",
                   "1\n");
  test::write_file(dir /
                       "ux\xc8\x9b"
                       "a.txt",
                   "7\n");
  const TerminalRun r =
      run_at_terminal(dir.path(), row.steps, row.lang, row.around, row.term, row.errors_on_screen);
  EXPECT_EQ(r.status, row.status) << testing::PrintToString(r.screen);
  EXPECT_EQ(r.err, row.err);
  EXPECT_TRUE(r.settings_kept) << "the terminal's settings changed";
  EXPECT_EQ(fs::exists(dir / "c.txt"), row.out.has_value());
  EXPECT_EQ(test::read_file(dir / "c.txt"), row.out.value_or(""));
  if (!row.shows.empty()) {
    EXPECT_NE(r.screen.find(row.shows), std::string::npos) << testing::PrintToString(r.screen);
  }
  for (const std::string& prompt : prompts) {  // each shown once at most: no row asks again
    EXPECT_EQ(r.screen.find(prompt), r.screen.rfind(prompt)) << testing::PrintToString(r.screen);
  }
}

INSTANTIATE_TEST_SUITE_P(Program, TerminalEditing, testing::ValuesIn(edit_rows()), test::row_name);

// The home folder the harness gives what it starts, as a shell's `~` finds it.
std::string home() { return test_home().string(); }

// An editor library that `make` puts in the folder, found first: one that is none, or lacks the
// editor's calls. The names are read without it, where Tab is a blank and completes nothing.
EditRow without_editor(std::string what, const std::string& make) {
  return {.what = std::move(what),
          .steps = {{"", "fis\tb.txt c.txt\n"}},
          .status = 1,
          .err = "interclasare: fis: nu exista un astfel de fisier sau director\n",
          .around = make + " && LD_LIBRARY_PATH=$PWD exec {}"};
}

// Typed at a terminal, names are a shell's words whether the line editor runs or not: with
// standard output redirected it does not, and in a build without it never.
class TerminalPlain : public testing::TestWithParam<EditRow> {};

TEST_P(TerminalPlain, NamesAreAShellsWordsWithOrWithoutTheEditor) {
  const EditRow& row = GetParam();
  if (!can_make(row.lang)) GTEST_SKIP() << "no " << row.lang << " here (Debian: locales)";
  const test::TempDir dir;
  test::write_file(dir / "b.txt", "2\n");
  test::write_file(dir / "fisier cu spatiu.txt", "3\n");
  const TerminalRun r = run_at_terminal(dir.path(), row.steps, row.lang, row.around, row.term,
                                        row.errors_on_screen, false);
  EXPECT_EQ(r.status, row.status) << testing::PrintToString(r.screen);
  EXPECT_EQ(r.err, row.err);
  EXPECT_TRUE(r.settings_kept) << "the terminal's settings changed";
  EXPECT_EQ(test::read_file(dir / "c.txt"), row.out.value_or(""));
  if (!row.shows.empty()) {
    EXPECT_NE(r.screen.find(row.shows), std::string::npos) << testing::PrintToString(r.screen);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Program, TerminalPlain,
    testing::Values(
        EditRow{.what = "standard output redirected",
                .steps = {{"", "'fisier cu spatiu.txt' b.txt \"c\".txt\n"}},
                .out = "2\n3\n",
                .around = "exec {} > log.txt"},
        EditRow{.what = "standard output on the terminal",
                .steps = {{"", "fisier\\ cu\\ spatiu.txt b.txt 'c'.txt\n"}},
                .out = "2\n3\n"},
        without_editor("a libedit.so.2 that is no library", "echo x >libedit.so.2"),
        without_editor("a library as libedit.so.2 without the editor's calls",
                       "ln -s \"$(ldd \"$(command -v sh)\" | sed -n 's/.*libc[.]so[.]6 => "
                       "\\([^ ]*\\).*/\\1/p')\" libedit.so.2"),
        EditRow{.what = "a NUL typed in a name",
                .steps = {{"", std::string("fisier\0x.txt b.txt c.txt\n", 25)}},
                .status = 1,
                .err = "interclasare: numele fisierului 1: contine un octet nul\n",
                .around = "exec {} > log.txt"},
        // `~` is the home folder, where completion looks; quoted, a character.
        EditRow{.what = "a tilde is the home folder",
                .steps = {{"", "~ b.txt c.txt\n"}},
                .status = 1,
                .err = "interclasare: " + home() + ": este un director\n"},
        EditRow{.what = "a BIG5 letter ending in the byte of a backslash",
                .steps = {{"", "\xa5\x5c.txt b.txt c.txt\n"}},
                .status = 1,
                .err = big5_refused,
                .lang = "zh_TW.BIG5",
                .around = "mkdir loc && localedef -i zh_TW -f BIG5 loc/zh_TW.BIG5 >/dev/null 2>&1; "
                          "LOCPATH=$PWD/loc exec {} > log.txt"},
        EditRow{.what = "a pasted line, between the marks of bracketed paste",
                .steps = {{"", "\x1b[200~fisier\\ cu\\ spatiu.txt b.txt c.txt\x1b[201~\n"}},
                .out = "2\n3\n",
                .around = "exec {} > log.txt"},
        EditRow{.what = "a paste of three lines, its end mark after the last",
                .steps = {{"", "\x1b[200~fisier\\ cu\\ spatiu.txt\nb.txt\nc.txt\n\x1b[201~"},
                          {"next", "later\n"}},
                .out = "2\n3\n",
                .shows = "[later]",
                .around = then_read},
        // After a failure the rest of the input is dropped again: the paste, read, is not.
        EditRow{.what = "a paste of three lines read to its end mark, then a failure",
                .steps = {{"", "\x1b[200~lipsa.txt\nb.txt\nc.txt\n\x1b[201~"}, {"next", "later\n"}},
                .err = "interclasare: lipsa.txt: nu exista un astfel de fisier sau director\n",
                .shows = "[later]",
                .around = then_read},
        EditRow{.what = "a paste whose last line ends in an ESC, its end mark after it",
                .steps = {{"", "\x1b[200~fisier\\ cu\\ spatiu.txt\nb.txt\nc.txt\nx\x1b\x1b[201~"},
                          {"next", "later\n"}},
                .out = "2\n3\n",
                .shows = "[later]",
                .around = then_read},
        EditRow{.what = "an ESC that begins no paste mark stays in the name",
                .steps = {{"", "\x1b[20x b.txt c.txt\n"}},
                .status = 1,
                .err = "interclasare: \\x1b[20x: nu exista un astfel de fisier sau director\n",
                .around = "exec {} > log.txt"},
        EditRow{.what = "a tilde is HOME, when it is set",
                .steps = {{"", "~/x.txt b.txt c.txt\n"}},
                .out = "2\n9\n",
                .around = "mkdir h && echo 9 > h/x.txt && HOME=$PWD/h exec {}"},
        EditRow{.what = "a tilde with HOME empty is the root, as in every shell",
                .steps = {{"", "~/h.txt b.txt c.txt\n"}},
                .status = 1,
                .err = "interclasare: /h.txt: nu exista un astfel de fisier sau director\n",
                .around = "mkdir '~' && echo 9 > '~/h.txt' && HOME= exec {} > log.txt"},
        // One rule for typed text with and without the editor.
        EditRow{.what = "a C1 control character",
                .steps = {{"", "b\xc2\x88.txt b.txt c.txt\n"}},
                .status = 1,
                .err = control_refused,
                .around = "exec {} > log.txt"},
        EditRow{.what = "a letter cut short by the end of the input",
                .steps = {{"", "b.txt b.txt c\xc8\x04\x04"}},
                .status = 1,
                .err = not_text_refused,
                .around = "exec {} > log.txt"},
        EditRow{.what = "a byte that is not text in the locale's encoding",
                .steps = {{"", "\xff.txt b.txt c.txt\n"}},
                .status = 1,
                .err = not_text_refused,
                .around = "echo 9 > \"$(printf '\\377.txt')\" && exec {} > log.txt"},
        EditRow{.what = "a tilde quoted is a character",
                .steps = {{"", "'~'/x b.txt c.txt\n"}},
                .status = 1,
                .err = "interclasare: ~/x: nu exista un astfel de fisier sau director\n"}),
    test::row_name);

// Job control, from an interactive shell that has the terminal: the program stopped while
// editing ends by the signal it is sent, stopped during a merge runs on in the background, and
// continued in the foreground draws its prompt and line again.
struct JobRow {
  std::string what;
  std::vector<Step> keys;            // typed in turn into the shell, then the program
  std::string shows;                 // on the screen at the end, after the last keys
  std::string out{};                 // out.txt afterwards
  std::size_t times = 1;             // how often `shows` is on the screen at least
  std::size_t most = SIZE_MAX;       // and at most
  std::vector<std::string> steps{};  // on the screen before `shows`, in this order
  std::string shell = "bash --norc --noprofile -i";
};

void PrintTo(const JobRow& row, std::ostream* os) { *os << '"' << row.what << '"'; }

class TerminalJobs : public testing::TestWithParam<JobRow> {};

// The shell's prompt, which it shows again when the job it ran ends or stops.
const std::string prompt = "$ ";

TEST_P(TerminalJobs, RunAsAShellUserExpects) {
#ifndef INTERCLASARE_LINE_EDITOR
  GTEST_SKIP() << "built without the line editor";
#endif
  const JobRow& row = GetParam();
  const std::string shell = row.shell.substr(0, row.shell.find(' '));
  if (std::system(("command -v " + shell + " >/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "no " << shell;
  }
  const test::TempDir dir;
  test::write_file(dir / "a.txt", "1\n");
  test::write_file(dir / "b.txt", "2\n");
  ASSERT_EQ(mkfifo((dir / "p").c_str(), 0600), 0);
  std::vector<Step> steps = row.keys;
  steps.push_back({prompt, "exit\r"});
  // The shell stands where the program would: the program is started by the keys typed.
  const TerminalRun r =
      run_at_terminal(dir.path(), steps, "C.UTF-8",
                      "exec 2>&1; PS1='$ ' P=" + program(true) + " exec " + row.shell + " # {}",
                      "xterm", true, false);
  EXPECT_TRUE(r.settings_kept) << "the terminal's settings changed";
  std::size_t times = 0;
  for (std::size_t at = 0; (at = r.screen.find(row.shows, at)) != std::string::npos; ++at) {
    ++times;
  }
  std::size_t at = 0;
  for (const std::string& step : row.steps) {
    at = r.screen.find(step, at);
    ASSERT_NE(at, std::string::npos) << step << " in " << testing::PrintToString(r.screen);
  }
  EXPECT_NE(r.screen.find(row.shows, at), std::string::npos) << testing::PrintToString(r.screen);
  EXPECT_GE(times, row.times) << testing::PrintToString(r.screen);
  EXPECT_LE(times, row.most) << testing::PrintToString(r.screen);
  EXPECT_EQ(test::read_file(dir / "out.txt"), row.out);
}

INSTANTIATE_TEST_SUITE_P(
    Program, TerminalJobs,
    testing::Values(
        // The prompt and the typed text, the stop, and then no job left: it ended.
        JobRow{.what = "stopped while editing, a TERM ends it",
               .keys = {{prompt, "$P\r"},
                        {prompts[0], "a.t", 0, Mode::editing},
                        {"a.t", "\x1a"},
                        {prompt,
                         "echo stopped=$(jobs -s | wc -l); kill %1; "
                         "while [ -n \"$(jobs -p)\" ]; do wait; done; echo left=0\r"}},
               .shows = "left=0",
               .steps = {"Nume fisier 1: a.t", "stopped=1"}},
        // bg makes it wait for the terminal; fg gives back the editor's settings (Tab completes)
        // and draws the prompt and the line again.
        JobRow{.what = "stopped while editing, bg, then fg: the editor again",
               .keys = {{prompt, "$P\r"},
                        {prompts[0], "a.txt b.t", 0, Mode::editing},
                        {"b.t", "\x1a"},
                        {prompt, "bg\r"},
                        // fg once it has stopped again for the terminal: the shell says so.
                        {prompt, "until jobs -s | grep -q .; do :; done; fg\r"},
                        {prompts[0] + "a.txt b.t", "\t out.txt\r", 0, Mode::editing},
                        {prompt, "echo status=$?\r"}},
               .shows = "status=0",
               .out = "1\n2\n",
               .steps = {"Nume fisier 1: a.txt b.t", "Nume fisier 1: a.txt b.t"}},
        // Stopped in the merge, reading a FIFO that has nothing yet; `$!` is the job bg ran.
        JobRow{.what = "stopped during a merge, bg runs it to its end",
               .keys = {{prompt, "$P\r"},
                        {prompts[0], "p b.txt out.txt\r", 0, Mode::editing},
                        {.screen = "out.txt", .keys = "\x1a", .hold_fifo = true},
                        {prompt, "bg\r"},
                        {.screen = prompt, .keys = "wait $!; echo status=$?\r", .to_fifo = "1\n"}},
               .shows = "status=0",
               .out = "1\n2\n"},
        JobRow{.what = "stopped during a merge, fg runs it on and draws no prompt again",
               .keys = {{prompt, "$P\r"},
                        {prompts[0], "p b.txt out.txt\r", 0, Mode::editing},
                        {"out.txt", "\x1a", 0, Mode::canonical},
                        {prompt, "fg\r"},
                        {"fg", "", 0, Mode::any, "1\n"},
                        {prompt, "echo status=$?\r"}},
               .shows = "Nume fisier 1: ",
               .out = "1\n2\n",
               .most = 1},
        // The script's shell stops at once and dash takes the terminal back, which it then
        // reads as it finds it: the program's handler, run after that (held here by a SIGSTOP
        // until dash has the terminal), still gives the terminal back as it was.
        JobRow{.what = "stopped from a script under dash, after dash took the terminal back",
               .keys = {{prompt, "echo \"$P\" > s2.sh\r"},
                        {prompt, "sh ./s2.sh\r"},
                        {prompts[0], "a.t", 0, Mode::editing},
                        {"a.t", "", SIGSTOP, Mode::any, "", "interclasare"},
                        {"", "\x1a"},
                        {.screen = prompt,
                         .keys = "",
                         .signal = SIGCONT,
                         .to = "interclasare",
                         .handled = true},
                        {"", "fg\r"},
                        {prompts[0] + "a.t", "xt b.txt out.txt\r", 0, Mode::editing},
                        {prompt, "echo status=$?\r"}},
               .shows = "status=0",
               .out = "1\n2\n",
               // The terminal echoes what is typed to dash: its settings are the user's again.
               .steps = {"Stopped", prompt + "fg\r\n"},
               .shell = "dash -i"},
        // It waits for the terminal before the editor takes its settings: Tab completes.
        JobRow{.what = "started in the background, fg gives it the terminal and the editor",
               .keys = {{prompt, "$P &\r"},
                        {prompt, "fg\r"},
                        {prompts[0], "a.t\t b.t\t out.txt\r", 0, Mode::editing},
                        {prompt, "echo status=$?\r"}},
               .shows = "status=0",
               .out = "1\n2\n",
               .steps = {"Nume fisier 1: "}},
        // Nothing can stop it to wait for the terminal: it reads none, and says so.
        JobRow{.what = "started in the background with SIGTTIN ignored, it fails at once",
               .keys = {{prompt, "(trap '' TTIN; exec $P) &\r"},
                        {prompt, "wait $!; echo status=$?\r"}},
               .shows = "status=1",
               .steps = {"interclasare: intrarea standard: eroare de intrare/iesire"}},
        JobRow{.what = "continued in the foreground, it draws its prompt and line again",
               .keys = {{prompt, "$P\r"},
                        {prompts[0], "a.txt b.t", 0, Mode::editing},
                        {"b.t", "\x1a"},
                        {prompt, "fg\r"},
                        {prompts[0] + "a.txt b.t", "xt out.txt\r", 0, Mode::editing},
                        {prompt, "echo status=$?\r"}},
               .shows = "Nume fisier 1: a.txt b.t",
               .out = "1\n2\n",
               .times = 2}),
    test::row_name);

// A shell is the oracle of what is typed at a terminal: the same keys, typed into bash as the
// arguments of printf and into the program as its answers, make the words bash prints, and the
// program opens exactly the files they name. The keys are drawn from a seed: letters (a
// Romanian one too), blanks, both quotes, backslashes, Backspace, Delete, Left, Right, Home,
// End, Ctrl-K, Ctrl-U, Ctrl-W, Ctrl-V before a control character or a letter, and C1 control
// characters; last, Tab among files with such names. The edits come first, into bash's empty
// line, and then Home, the command and End (bash's line holds the command before the names,
// which the edits must not reach); the name Tab completes after them. Not drawn: `$`, `*`,
// `?`, `[`, `!` and a leading `~`, which bash expands and the program does not (it is no
// shell); Ctrl-V before a signal's key, flow control, a line end, VT or FF (separators to the
// program, text to bash) or a byte that is no character alone.
// Deliberate differences:
// - skipped: a quote left open or a backslash at the line's end (bash asks for another line;
//   the program ends the name there), names that make no run of three files (an empty one, a
//   name that is a path, one name twice), which other rows cover;
// - drawn only where the two editors agree: Ctrl-U with the cursor at the end (the program's
//   kills the whole line, bash's up to the cursor), Ctrl-W after a word of letters, digits and
//   dots (the program's word ends at other characters too, bash's only at a blank), Delete
//   inside the line;
// - the program refuses, where bash takes them: a line with a C1 control character typed,
//   and one with a NUL typed after Ctrl-V (its editor takes the first for a key and drops the
//   second).
// The names of the files Tab completes from, beside bash and beside the program: blanks, quotes,
// a backslash and a Romanian letter.
const std::vector<std::string> oracle_names = {"a.txt",    "ab.txt",       "a b.txt",  "b'x.txt",
                                               "b\"y.txt", "\xc8\x99.txt", "a\\c.txt", "x y"};

// What a case types: at the program, at bash, and the refusal the program must give instead of
// bash's words, if any.
struct OracleKeys {
  std::string program;
  std::string bash;
  std::string refused{};
};

OracleKeys oracle_keys(std::mt19937& random) {
  const auto kind = random() % 3;  // keys alone, a name's start alone, or both
  const std::vector<std::string> pieces = {
      "a",    "b",    "\xc8\x99", " ",      "  ",     "'",        "\"",       "\\",
      ".txt", "x",    "\x7f",     "\x1b[D", "\x1b[C", "\x1b[H",   "\x1b[F",   "\x1b[3~",
      "\x0b", "\x15", "\x17",     "\x16",   "\t",     "\xc2\x80", "\xc2\x88", "\xc2\x9f"};
  // After Ctrl-V: controls that are no signal, flow control or separator, and a letter.
  const std::vector<std::string> quoted = {
      "\x01", "\x02", "\x07", "\x08",     "\x1b",
      "\x16", "\x18", "\x7f", "\xc8\x99", std::string(1, '\0')};
  const auto is_word = [](const std::string& c) {
    return c.size() > 1 || std::isalnum(static_cast<unsigned char>(c[0])) != 0 || c == ".";
  };
  std::string keys;
  std::string refused;
  std::vector<std::string> line;  // the characters typed so far, each as its bytes
  std::size_t cursor = 0;
  const auto type = [&](const std::string& chars) {
    for (std::size_t i = 0; i < chars.size();) {
      const std::size_t n = static_cast<unsigned char>(chars[i]) >= 0xc0 ? 2 : 1;
      line.insert(line.begin() + static_cast<std::ptrdiff_t>(cursor++), chars.substr(i, n));
      i += n;
    }
  };
  bool tab = false;
  for (auto n = kind == 1 ? 0 : 3 + random() % 14; n > 0 && !tab; --n) {
    std::string piece = pieces.at(random() % pieces.size());
    const auto at = static_cast<std::ptrdiff_t>(cursor);
    if (piece == "\x7f" || piece == "\x1b[D") {
      if (cursor == 0) continue;
      --cursor;
      if (piece == "\x7f") line.erase(line.begin() + at - 1);
    } else if (piece == "\x1b[C") {
      if (cursor == line.size()) continue;
      ++cursor;
    } else if (piece == "\x1b[H") {
      cursor = 0;
    } else if (piece == "\x1b[F") {
      cursor = line.size();
    } else if (piece == "\x1b[3~") {
      if (cursor == line.size()) continue;
      line.erase(line.begin() + at);
    } else if (piece == "\x0b") {  // Ctrl-K
      line.erase(line.begin() + at, line.end());
    } else if (piece == "\x15") {  // Ctrl-U
      if (cursor != line.size()) continue;
      line.clear();
      cursor = 0;
    } else if (piece == "\x17") {  // Ctrl-W
      std::size_t from = cursor;
      while (from > 0 && line[from - 1] == " ") --from;
      const std::size_t blanks = from;
      while (from > 0 && is_word(line[from - 1])) --from;
      if (from == blanks || (from > 0 && line[from - 1] != " ")) continue;
      line.erase(line.begin() + static_cast<std::ptrdiff_t>(from), line.begin() + at);
      cursor = from;
    } else if (piece == "\x16") {
      const std::string& next = quoted.at(random() % quoted.size());
      if (next == std::string(1, '\0')) {
        if (refused.empty()) {
          refused = "interclasare: intrarea standard: randul tastat contine un octet nul\n";
        }
      } else {
        type(next);
      }
      piece += next;
    } else if (piece == "\t") {
      if (cursor != line.size()) continue;  // what completion adds is not counted: none after it
      tab = true;
    } else {
      if (piece.starts_with("\xc2") && refused.empty()) refused = control_refused;
      type(piece);
    }
    keys += piece;
  }
  OracleKeys out;
  // The command goes before the edits in bash's line; Tab completes after it.
  const std::string command = "\x1b[Hprintf '[%s]\\n' X \x1b[F";
  if (tab) {
    keys.pop_back();
    out = {keys + "\t", keys + command + "\t", refused};
  } else {
    out = {keys, keys + command, refused};
  }
  if (kind == 0 || tab || cursor != line.size()) return out;
  // The start of a file's name, written bare, in single or in double quotes, and Tab.
  const std::string& name = oracle_names.at(random() % oracle_names.size());
  const std::string start = name.substr(0, 1 + random() % (name.size() - 1));
  std::string written;
  const auto style = random() % 3;
  if (style == 1 && start.find('\'') == std::string::npos) {
    written = "'" + start;
  } else {
    written = style == 2 ? "\"" : "";
    for (const char c : start) {
      if (c == '\\' || c == '"' || (style != 2 && (c == ' ' || c == '\''))) written += '\\';
      written += c;
    }
  }
  const std::string tail = (keys.empty() ? "" : " ") + written + "\t";
  return {keys + tail, keys + command + tail, refused};
}

void oracle_files(const fs::path& dir) {
  for (const std::string& name : oracle_names) test::write_file(dir / name, "1\n");
}

// The words bash prints for `keys`, which put `printf '[%s]\n' X ` before the names, or none
// when it asked for more (or printed nothing it could be told by).
std::optional<std::vector<std::string>> bash_words(const std::string& keys) {
  const test::TempDir dir;
  oracle_files(dir.path());
  // Each key once bash's own editor has the terminal, not its line discipline. After the line's
  // end, the next prompt (or the one asking for more) shows that bash has taken the line, and
  // a KILL ends it: a key after a Ctrl-C may be taken while bash sets its editor up again, and a
  // hangup that comes while it does is acted on only at its next key. A bash that did not get
  // through its steps is started again.
  TerminalRun r;
  for (int tries = 0; tries < 3 && (tries == 0 || !r.steps_shown); ++tries) {
    r = run_at_terminal(dir.path(), {{"$ ", keys + "\r"}, {"\n", ""}, {"$ ", "", SIGKILL}},
                        "C.UTF-8",
                        "exec 2>&1; PS1='$ ' PS2='$ ' exec bash --norc --noprofile -i # {}",
                        "xterm", true, true, false);
  }
  EXPECT_TRUE(r.steps_shown) << "bash never got through: " << testing::PrintToString(r.screen);
  std::size_t at = r.screen.find("[X]\r\n");
  if (at == std::string::npos) return std::nullopt;
  at += 5;
  std::vector<std::string> words;
  for (std::size_t end = 0; at < r.screen.size() && r.screen[at] == '['; at = end + 3) {
    end = r.screen.find("]\r\n", at);
    if (end == std::string::npos) return std::nullopt;
    words.push_back(r.screen.substr(at + 1, end - at - 1));
  }
  return words;
}

TEST(TerminalOracle, TheProgramOpensTheFilesBashNames) {
#ifndef INTERCLASARE_LINE_EDITOR
  GTEST_SKIP() << "built without the line editor";
#endif
  if (std::system("command -v bash >/dev/null") != 0) GTEST_SKIP() << "no bash";
  const char* more = std::getenv("INTERCLASARE_ORACLE_CASES");  // CI's fuzz stage asks more
  const long cases = more != nullptr ? std::strtol(more, nullptr, 10) : 10;
  int compared = 0;
  for (long seed = 0; seed < cases; ++seed) {
    std::mt19937 random(static_cast<std::uint32_t>(seed));
    const OracleKeys typed = oracle_keys(random);
    const std::string& keys = typed.program;
    SCOPED_TRACE(testing::PrintToString(keys));
    if (!typed.refused.empty()) {  // no name made: the program's own rule, not bash's
      const test::TempDir dir;
      oracle_files(dir.path());
      const TerminalRun r = run_at_terminal(dir.path(), {{prompts[0], keys + "\r"}}, "C.UTF-8",
                                            "exec {}", "xterm", false);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, typed.refused);
      ++compared;
      continue;
    }
    const std::optional<std::vector<std::string>> words = bash_words(typed.bash);
    if (!words || words->empty()) continue;  // bash asks for more, or no name is typed
    std::vector<std::string> names = *words;
    names.resize(std::max<std::size_t>(names.size(), 3));
    std::vector<Step> steps = {{prompts[0], keys + "\r"}};
    if (words->size() < 2) {
      names[1] = "b.txt";
      steps.push_back({prompts[1], "b.txt\r"});
    }
    if (words->size() < 3) {
      names[2] = "c.txt";
      steps.push_back({prompts[2], "c.txt\r"});
    }
    const auto plain = [](const std::string& name) {
      return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
    };
    if (!plain(names[0]) || !plain(names[1]) || !plain(names[2]) || names[0] == names[1] ||
        names[2] == names[0] || names[2] == names[1]) {
      continue;
    }
    const test::TempDir dir;
    oracle_files(dir.path());
    test::write_file(dir / names[0], "1\n");
    test::write_file(dir / names[1], "2\n");
    const TerminalRun r = run_at_terminal(dir.path(), steps, "C.UTF-8", "exec {}", "xterm", false);
    EXPECT_EQ(r.status, 0) << testing::PrintToString(keys) << " " << r.err;
    EXPECT_EQ(test::read_file(dir / names[2]), "1\n2\n")
        << testing::PrintToString(keys) << " bash: " << testing::PrintToString(*words);
    ++compared;
  }
  EXPECT_GT(compared, 0) << "no case compared";
}

struct EndedRow {
  std::string what;
  std::vector<std::string> typed;  // one after another; each Ctrl-D ends a read of its own
  std::string out;
};

void PrintTo(const EndedRow& row, std::ostream* os) { *os << row.what; }

class TerminalEnded : public testing::TestWithParam<EndedRow> {};

TEST_P(TerminalEnded, IsNeverReadAgain) {
  const EndedRow& row = GetParam();
  const Terminal tty;
  ASSERT_GE(tty.slave, 0);
  const test::TempDir dir;
  test::write_file(dir / "b.txt", "2\n3\n");
  // Typed ahead: the terminal hands a read no more than up to a line's end or a Ctrl-D, however
  // much waits behind it.
  for (const std::string& keys : row.typed) {
    EXPECT_EQ(write(tty.master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  const Result r = run(dir.path(), {names_line({tty.name, "b.txt", "c.txt"})});

  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(test::read_file(dir / "c.txt"), row.out);
}

INSTANTIATE_TEST_SUITE_P(
    Program, TerminalEnded,
    testing::Values(EndedRow{"Ctrl-D after text hands over the line, the next ends it",
                             {"1\x04", "\x04", "7\n\x04"},
                             "1\n2\n3\n"},
                    EndedRow{"Ctrl-D first is the end at once, even of a first read",
                             {"\x04", "7\n\x04"},
                             "2\n3\n"}),
    test::row_name);

}  // namespace
