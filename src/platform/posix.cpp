// The system's calls on POSIX systems.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/process.hpp"

namespace interclasare::os {

// Offsets and sizes past 2 GiB on every system: a 32-bit one is built with _FILE_OFFSET_BITS=64.
static_assert(sizeof(off_t) >= sizeof(std::uint64_t), "files over 2 GiB need a 64-bit off_t");

namespace {

// Retries a call that a signal interrupted before it did anything, and gives back its value or
// the error that stopped it, read at once.
template <typename T, typename Call>
Result<T> again(Call call) {
  for (;;) {
    const auto r = call();
    if (r >= 0) return {static_cast<T>(r), 0};
    if (errno != EINTR) return {T{}, errno};
  }
}

Code done(int r) { return r == 0 ? 0 : errno; }

// The signals' handlers, all in one place. Each calls only what POSIX lists as safe in a
// handler (tcgetpgrp, getpgrp, tcgetattr, tcsetattr, signal, sigprocmask, raise, write) and sets
// flags of type volatile sig_atomic_t; the editor's read loop acts on them.

// The terminal's settings before the line editor changed them, and the editor's as it edits a
// line (once `editor_known`; while it edits one, `editing_on`).
termios before_editing{};
termios editor_settings{};
volatile std::sig_atomic_t editor_known = 0;
volatile std::sig_atomic_t editing_on = 0;
// How often the program was continued: a stop that did not happen leaves it as it was.
volatile std::sig_atomic_t continues = 0;
// Noted for the editor's read loop, which a byte down `wake` wakes.
volatile std::sig_atomic_t resized_flag = 0;
volatile std::sig_atomic_t continued_flag = 0;
volatile std::sig_atomic_t unstopped_flag = 0;
std::array<int, 2> wake = {-1, -1};

void wake_up() {
  const char b = 0;
  if (wake[1] < 0) return;
  const ssize_t written = ::write(wake[1], &b, 1);
  (void)written;  // none when full: a wake is pending anyway
}

// Whether the terminal's settings are ours to change: the program's job is its foreground, or
// the terminal controls no job of ours (started by setsid). From the background a change would
// stop the program again (SIGTTOU), and it would spoil the settings of the shell that has the
// terminal then.
bool owns_terminal() {
  const pid_t group = ::tcgetpgrp(standard_input);
  return group == ::getpgrp() || (group < 0 && errno == ENOTTY);
}

// Every signal whose default ends the process (the faults too), and the ones that stop it.
constexpr std::array ending = {SIGHUP,  SIGINT,  SIGQUIT,   SIGABRT, SIGUSR1, SIGUSR2, SIGALRM,
                               SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT,
                               SIGSEGV, SIGBUS,  SIGFPE,    SIGILL,  SIGSYS,  SIGTRAP};
constexpr std::array stopping = {SIGTSTP, SIGTTIN, SIGTTOU};

// Every handler runs with the ending and stopping signals held, so that none runs inside
// another; SIGCONT is not held: a stop inside on_stopping is continued in it, which it counts.
void catch_signal(int sig, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (const int held : ending) sigaddset(&action.sa_mask, held);
  for (const int held : stopping) sigaddset(&action.sa_mask, held);
  for (int held = SIGRTMIN; held <= SIGRTMAX; ++held) sigaddset(&action.sa_mask, held);
  (void)::sigaction(sig, &action, nullptr);
}

// Ends (or stops) the program by `sig`'s default action, and nothing else.
void by_default(int sig) {
  (void)std::signal(sig, SIG_DFL);
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, sig);
  (void)::sigprocmask(SIG_UNBLOCK, &one, nullptr);
  (void)::raise(sig);
}

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::equal(std::begin(a.c_cc), std::end(a.c_cc), b.c_cc);
}

// The terminal's settings as they were before editing, where they are ours to give back: the
// program's job has the terminal, or the terminal still holds the editor's settings, as a shell
// that took it back from its stopped job before this ran finds it (dash sets none of its own).
// From the background the change is made with SIGTTOU blocked, which would stop the program.
void give_terminal_back() {
  if (owns_terminal()) {
    (void)::tcsetattr(standard_input, TCSANOW, &before_editing);
    return;
  }
  termios now{};
  if (editor_known == 0 || ::tcgetattr(standard_input, &now) != 0 ||
      !same_settings(now, editor_settings)) {
    return;
  }
  sigset_t ttou;
  sigset_t was;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  (void)::sigprocmask(SIG_BLOCK, &ttou, &was);
  (void)::tcsetattr(standard_input, TCSANOW, &before_editing);
  (void)::sigprocmask(SIG_SETMASK, &was, nullptr);
}

// The terminal given back, then the default action: the program ends as it would have.
// Not reached here: the process then ends by the signal, before it records what it ran
// (the signal rows end so).
void on_ending(int sig) {
  give_terminal_back();
  by_default(sig);
}

// Stopped, the terminal is the shell's; continuing is on_continued's. A stop that did not
// happen (the system stops no job of an orphaned process group: tmux, script, setsid) is noted
// for the read loop, which gives the editor its settings back.
void on_stopping(int sig) {
  const int saved = errno;
  const std::sig_atomic_t before = continues;
  give_terminal_back();
  by_default(sig);
  catch_signal(sig, on_stopping);
  if (continues == before) {
    unstopped_flag = 1;
    wake_up();
  }
  errno = saved;
}

// Continued while editing, after a stop of any kind (SIGSTOP too): in the foreground, the
// editor's settings again, whatever the shell left. The read loop draws the line again, or,
// continued in the background (bg), first waits for the foreground.
void on_continued(int /*sig*/) {
  const int saved = errno;
  continues = continues + 1;
  if (editing_on != 0) {
    if (owns_terminal()) (void)::tcsetattr(standard_input, TCSANOW, &editor_settings);
    continued_flag = 1;
    wake_up();
  }
  errno = saved;
}

void on_resizing(int /*sig*/) {
  const int saved = errno;
  resized_flag = 1;
  wake_up();
  errno = saved;
}

bool ignored(int sig) {
  struct sigaction now {};
  return ::sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

// Waits, stopped, until the program's job has the terminal, as a read of it would: false when
// it cannot be stopped for it (SIGTTIN ignored or blocked).
bool await_foreground() {
  sigset_t blocked;
  while (!owns_terminal()) {
    if (ignored(SIGTTIN) || ::sigprocmask(SIG_BLOCK, nullptr, &blocked) != 0 ||
        sigismember(&blocked, SIGTTIN) == 1) {
      return false;
    }
    (void)::raise(SIGTTIN);
  }
  return true;
}

}  // namespace

// Names.

Name name(std::string_view utf8) { return Name(utf8); }

std::string display(const Name& name) { return name; }

NameFault name_fault(const Name& /*name*/, Code /*code*/) { return {}; }

AnswerFault name_of_answer(const std::string& bytes, bool /*utf8_known*/, Name& name) {
  name = bytes;
  return {};
}

// The process.

void start() {
  (void)std::signal(SIGPIPE, SIG_IGN);
  (void)std::signal(SIGXFSZ, SIG_IGN);
}

bool guard_terminal() {
  // Started in the background, the program waits for the terminal: until then its settings are
  // the shell's.
  if (!await_foreground()) return false;
  if (::tcgetattr(standard_input, &before_editing) != 0) return false;
  if (::pipe2(wake.data(), O_NONBLOCK | O_CLOEXEC) != 0) wake = {-1, -1};
  if (!ignored(SIGWINCH)) catch_signal(SIGWINCH, on_resizing);
  catch_signal(SIGCONT, on_continued);
  for (const int sig : ending) {
    if (!ignored(sig)) catch_signal(sig, on_ending);
  }
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) {
    if (!ignored(sig)) catch_signal(sig, on_ending);
  }
  for (const int sig : stopping) {
    if (!ignored(sig)) catch_signal(sig, on_stopping);
  }
  return true;
}

void editing(bool on) {
  // Taken whole, not while a handler may give it back.
  sigset_t cont;
  sigset_t was;
  sigemptyset(&cont);
  sigaddset(&cont, SIGCONT);
  (void)::sigprocmask(SIG_BLOCK, &cont, &was);
  editing_on = on && ::tcgetattr(standard_input, &editor_settings) == 0 ? 1 : 0;
  if (editing_on != 0) editor_known = 1;
  (void)::sigprocmask(SIG_SETMASK, &was, nullptr);
}

int quoting_key() {
  const cc_t key = before_editing.c_cc[VLNEXT];
  return key == _POSIX_VDISABLE ? -1 : key;
}

TerminalEvents terminal_events() {
  TerminalEvents events;
  if (unstopped_flag != 0) {
    unstopped_flag = 0;
    if (editing_on != 0 && owns_terminal()) {
      (void)::tcsetattr(standard_input, TCSANOW, &editor_settings);
    }
  }
  if (resized_flag != 0) {
    resized_flag = 0;
    events.resized = true;
  }
  if (continued_flag != 0) {
    // Continued in the background, the line is drawn once the job is in the foreground again,
    // where on_continued has set the editor's settings, and not over the shell's.
    (void)await_foreground();
    continued_flag = 0;
    events.continued = true;
  }
  return events;
}

int hide_errors() {
  const int hidden = ::fcntl(standard_error, F_DUPFD_CLOEXEC, 3);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0) {
    (void)::dup2(null, standard_error);
    (void)::close(null);
  }
  return hidden;
}

void show_errors(int hidden) {
  if (hidden < 0) return;
  (void)::dup2(hidden, standard_error);
  (void)::close(hidden);
}

// The terminal.

bool is_terminal(int fd) { return ::isatty(fd) != 0; }

// A terminal here hands over bytes, read like any other input.
bool typed_at_console() { return false; }

// Not reached here: a console is Windows'; this system has none to read.
Result<bool> console_unit(char16_t& /*unit*/) { return {false, 0}; }

void drop_typed_line() {
  // A terminal hands over a line at a time, and a whole one: what is ready now is the rest of
  // this one. A read that fills the buffer without its line end leaves more of it to read.
  std::array<char, 256> rest{};
  pollfd ready{.fd = standard_input, .events = POLLIN, .revents = 0};
  while (::poll(&ready, 1, 0) == 1) {
    const Result<std::size_t> n = read(standard_input, rest.data(), rest.size());
    if (n.value < rest.size() || rest.back() == '\n') break;  // a failed read reads nothing
  }
}

std::string locale_encoding() { return nl_langinfo(CODESET); }

void drop_typed_until(std::string_view end) {
  assert(!end.empty() && end.find(end.front(), 1) == std::string_view::npos);
  termios now{};
  if (::tcgetattr(standard_input, &now) != 0) return;
  termios bytes = now;
  bytes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  bytes.c_cc[VMIN] = 1;
  bytes.c_cc[VTIME] = 0;
  if (::tcsetattr(standard_input, TCSANOW, &bytes) != 0) return;
  // A byte at a time: what comes after `end` is the next program's.
  for (std::size_t matched = 0; matched < end.size();) {
    char c = 0;
    const Result<std::size_t> n = read(standard_input, &c, 1);
    if (!n.ok() || n.value == 0) break;
    matched = c == end[matched] ? matched + 1 : c == end.front() ? 1 : 0;
  }
  (void)::tcsetattr(standard_input, TCSANOW, &now);
}

bool wait_for_key() {
  std::array<pollfd, 2> ready = {{{.fd = standard_input, .events = POLLIN, .revents = 0},
                                  {.fd = wake[0], .events = POLLIN, .revents = 0}}};
  // A failure other than a signal is the read's to tell.
  if (::poll(ready.data(), wake[0] >= 0 ? 2 : 1, -1) < 0) return errno != EINTR;
  if ((ready[1].revents & POLLIN) == 0) return true;
  std::array<char, 64> drained{};
  while (::read(wake[0], drained.data(), drained.size()) > 0) {
  }
  return false;
}

Code show(int fd, std::string_view text) {
  while (!text.empty()) {
    const Result<std::size_t> n = write(fd, text.data(), text.size());
    if (!n.ok()) return n.error;
    if (n.value == 0) return EIO;
    text.remove_prefix(n.value);
  }
  return 0;
}

// A terminal window outlives the program that ran in it.
bool window_is_ours() { return false; }

// Not reached here: no window here closes with the program.
void wait_for_enter(std::string_view /*request*/) {}

// Files.

std::optional<std::string> home_of(const std::string& user) {
  // A shell's bare `~` is $HOME, an empty one too (`~/a` is then `/a`); the password
  // database's only when it is unset.
  if (const char* set = std::getenv("HOME"); user.empty() && set != nullptr) return set;
  passwd entry{};
  passwd* found = nullptr;
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  const int e = user.empty() ? getpwuid_r(getuid(), &entry, buf.data(), buf.size(), &found)
                             : getpwnam_r(user.c_str(), &entry, buf.data(), buf.size(), &found);
  if (e != 0 || found == nullptr || entry.pw_dir == nullptr) return std::nullopt;
  return entry.pw_dir;
}

// A folder opens for reading; it is refused here, where its name is known, not at the first read.
Result<int> open_input(const Name& name) {
  const Result<int> fd =
      again<int>([&] { return ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); });
  if (!fd.ok()) return {-1, fd.error};
  // What cannot be looked at cannot be told from a folder: its error is the answer.
  struct stat st {};
  const Code looked = ::fstat(fd.value, &st) == 0 ? 0 : errno;
  if (looked != 0 || S_ISDIR(st.st_mode)) {
    (void)::close(fd.value);
    return {-1, looked != 0 ? looked : EISDIR};
  }
  return fd;
}

// A FIFO opened without waiting has no writer yet, and a read would take that for its end: the
// first read waits until its writer has written, or has come and gone.
Code await_input(int fd) {
  pollfd ready{.fd = fd, .events = POLLIN, .revents = 0};
  // Not reached here: a poll of one descriptor fails only for want of the kernel's memory.
  if (const auto polled = again<int>([&] { return ::poll(&ready, 1, -1); }); !polled.ok()) {
    return polled.error;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return errno;
  return done(::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK));
}

Result<int> open_output(const Name& name) {
  const Result<int> fd =
      again<int>([&] { return ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666); });
  return fd.ok() ? fd : Result<int>{-1, fd.error};
}

Result<std::size_t> read(int fd, char* buf, std::size_t size) {
  return again<std::size_t>([&] { return ::read(fd, buf, size); });
}

// One write a line: the first try is kept straight, one comparison when it wrote the whole,
// the retry after a signal out of its way.
Result<std::size_t> write(int fd, const char* data, std::size_t size) {
  const ssize_t n = ::write(fd, data, size);
  if (static_cast<std::size_t>(n) == size) [[likely]]
    return {size, 0};
  if (n >= 0) return {static_cast<std::size_t>(n), 0};
  if (errno != EINTR) return {0, errno};
  return again<std::size_t>([&] { return ::write(fd, data, size); });
}

// Not retried on EINTR: on Linux the descriptor is already gone then.
Code close(int fd) { return done(::close(fd)); }

Result<FileId> identify(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return {{}, errno};
  using Kind = FileId::Kind;
  FileId id;
  id.kind = S_ISREG(st.st_mode)    ? Kind::regular
            : S_ISBLK(st.st_mode)  ? Kind::block
            : S_ISCHR(st.st_mode)  ? Kind::character
            : S_ISFIFO(st.st_mode) ? Kind::fifo
                                   : Kind::other;
  id.known = true;
  id.device = st.st_dev;
  id.file = {st.st_ino, 0};
  id.device_named = st.st_rdev;
  // /dev/tty and the like stand for another terminal, which the terminal itself names.
  unsigned int named = 0;
  if (id.kind == Kind::character && ::isatty(fd) != 0 && ::ioctl(fd, TIOCGDEV, &named) == 0) {
    id.kind = Kind::terminal;
    id.device_named = named;
  }
  return {id, 0};
}

Result<std::uint64_t> offset(int fd) {
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  if (at < 0) return {0, errno};
  return {static_cast<std::uint64_t>(at), 0};
}

Code seek_back(int fd, std::size_t bytes) {
  return ::lseek(fd, -static_cast<off_t>(bytes), SEEK_CUR) < 0 ? errno : 0;
}

Code cut(int fd, std::uint64_t size) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return 0;
  return again<int>([&] { return ::ftruncate(fd, static_cast<off_t>(size)); }).error;
}

}  // namespace interclasare::os
