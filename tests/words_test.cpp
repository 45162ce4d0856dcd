// The words of messages that are computed, not fixed: Romanian counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "words.hpp"

namespace words_test {

// "de" from twenty on, but not where the last two digits are 01 to 19.
TEST(Words, CountsAsRomanianDoes) {
  const std::vector<std::pair<std::uint64_t, std::string>> counts = {
      {0, "0 numere"},      {1, "un numar"},        {2, "2 numere"},          {19, "19 numere"},
      {20, "20 de numere"}, {99, "99 de numere"},   {100, "100 de numere"},   {101, "101 numere"},
      {119, "119 numere"},  {120, "120 de numere"}, {1000, "1000 de numere"}, {1001, "1001 numere"},
  };
  for (const auto& [count, words] : counts) {
    EXPECT_EQ(interclasare::words::numbers(count), words) << count;
  }
}

}  // namespace words_test
