// Benchmark input: N sorted 32-bit integers from a fixed seed, in one of the input forms.
//   gen COUNT SEED [FORM]
// FORM: lf (default: uniform over the 32-bit range, mostly ten digits, one a line), crlf (the
// same with CR LF), blank (the same on one line, a blank between), mixed (one to ten digits
// alike often, random signs, one a line), plus (lf with a plus sign before every number that is
// not negative), zeros (lf with a sign before every number and twelve zeros after it), cr (lf
// with a CR alone as the line end), aligned (lf right-aligned in columns of twelve, blanks
// before each number).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    (void)std::fputs("usage: gen COUNT SEED [lf|crlf|blank|mixed|plus|zeros|cr|aligned] > FILE\n",
                     stderr);
    return 2;
  }
  const auto count = std::strtoull(argv[1], nullptr, 10);
  const std::string_view form = argc == 4 ? argv[3] : "lf";
  std::mt19937 random(static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)));
  std::vector<std::int32_t> numbers(count);
  for (auto& nr : numbers) {
    if (form == "mixed") {
      // As many of each length: 10^(d-1) to 10^d - 1, at most the type's largest.
      const auto digits = random() % 10;
      std::int64_t low = 1;
      for (unsigned d = 0; d < digits; ++d) low *= 10;
      const std::int64_t high = std::min<std::int64_t>(low * 10 - 1, INT32_MAX);
      const std::int64_t magnitude =
          (digits == 0 ? 0 : low) + static_cast<std::int64_t>(random() % (high - low + 1));
      nr = static_cast<std::int32_t>(random() % 2 == 0 ? magnitude : -magnitude);
    } else {
      nr = static_cast<std::int32_t>(random());
    }
  }
  std::sort(numbers.begin(), numbers.end());
  const char* end = form == "crlf" ? "\r\n" : form == "blank" ? " " : form == "cr" ? "\r" : "\n";
  for (const auto nr : numbers) {
    if (form == "plus") {
      std::printf("%+d%s", nr, end);
    } else if (form == "zeros") {
      // The magnitude in unsigned arithmetic, where the smallest number's has room.
      const std::uint32_t magnitude =
          nr < 0 ? 0U - static_cast<std::uint32_t>(nr) : static_cast<std::uint32_t>(nr);
      std::printf("%c000000000000%u%s", nr < 0 ? '-' : '+', magnitude, end);
    } else if (form == "aligned") {
      std::printf("%12d%s", nr, end);
    } else {
      std::printf("%d%s", nr, end);
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
