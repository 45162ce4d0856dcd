// Whole-process wall time of short runs, paired: each round starts every command once, in turn,
// with standard input from a file and standard output to a file; prints each median in µs.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs `argv` once and returns its wall time in microseconds, or -1 when it fails.
double run_once(const std::vector<std::string>& words, const char* input) {
  std::vector<char*> argv;
  for (const auto& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open(input, O_RDONLY);
    const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(127);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || status != 0) return -1;
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    (void)std::fputs("usage: startup RUNS STDIN 'COMMAND ARGS' ...\n", stderr);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  std::vector<std::vector<std::string>> commands;
  for (int i = 3; i < argc; ++i) {
    std::istringstream words(argv[i]);
    commands.emplace_back();
    for (std::string w; words >> w;) commands.back().push_back(w);
  }
  std::vector<std::vector<double>> times(commands.size());
  for (int round = 0; round < runs; ++round) {
    for (std::size_t i = 0; i < commands.size(); ++i) {
      // Alternate the order, so that neither command always follows the other.
      const std::size_t c = round % 2 == 0 ? i : commands.size() - 1 - i;
      const double t = run_once(commands[c], argv[2]);
      if (t < 0) {
        (void)std::fprintf(stderr, "startup: '%s' failed\n", argv[3 + c]);
        return 1;
      }
      times[c].push_back(t);
    }
  }
  for (auto& t : times) {
    std::nth_element(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(t.size() / 2), t.end());
    std::printf("%.1f\n", t[t.size() / 2]);
  }
  return 0;
}
