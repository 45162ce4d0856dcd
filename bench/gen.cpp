// Benchmark input: N random 32-bit integers from a fixed seed, sorted, one per line.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    (void)std::fputs("usage: gen COUNT SEED > FILE\n", stderr);
    return 2;
  }
  const auto count = std::strtoull(argv[1], nullptr, 10);
  std::mt19937 random(static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)));
  std::vector<std::int32_t> numbers(count);
  for (auto& nr : numbers) nr = static_cast<std::int32_t>(random());
  std::sort(numbers.begin(), numbers.end());
  for (const auto nr : numbers) std::printf("%d\n", nr);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
