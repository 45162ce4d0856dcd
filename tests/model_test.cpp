// The reader and the merge against the independent model, on many generated inputs.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

#include "harness.hpp"
#include "support.hpp"

namespace model_test {

// Text made mostly of sorted numbers in every accepted spelling, with whitespace of every kind
// and, now and then, something that is not a number or not in order.
std::string random_input(std::mt19937& random) {
  using interclasare::value_max;
  using interclasare::value_min;
  // The range's ends, and one past each, from the type.
  static const std::string min = std::to_string(value_min);
  static const std::string max = std::to_string(value_max);
  static const std::string past_max = std::to_string(interclasare::magnitude_max + 1);
  static const std::string past_min = "-" + std::to_string(interclasare::magnitude_max + 2);
  static const std::array<std::string, 15> odd = {
      min,      max, "+0", "-0", "007", "-000000000" + min.substr(1), past_max,
      past_min, "x", "+",  "-",  "1.5", std::string("\0", 1),         "\xEF\xBB\xBF",
      "\x1a"};
  static const std::array<std::string, 7> spaces = {" ", "\n", "\t", "\r\n", "\v", "\f", "\r"};
  std::string text = random() % 8 == 0 ? "\xEF\xBB\xBF" : "";
  const auto count = random() % 40;
  // Near the ends now and then, else anywhere a 32-bit draw reaches.
  std::int64_t value = static_cast<std::int32_t>(random());
  if (random() % 8 == 0) value = random() % 2 == 0 ? value_min : value_max - 5000;
  for (std::uint32_t i = 0; i < count; ++i) {
    text += spaces.at(random() % spaces.size());
    if (random() % 200 == 0) {
      text += odd.at(random() % odd.size());
    } else {
      const auto step = static_cast<std::int64_t>(random() % 1000);
      value = value > value_max - step ? value_max : value + step;
      text += std::to_string(value);
    }
    if (random() % 3 == 0) text += spaces.at(random() % spaces.size());
  }
  // Now and then the same text in UTF-16, each byte a character, at times with an odd last byte.
  if (random() % 6 == 0) {
    const bool little = random() % 2 == 0;
    std::string wide = little ? "\xFF\xFE" : "\xFE\xFF";
    for (const char c : text) wide += little ? std::string{c, '\0'} : std::string{'\0', c};
    if (random() % 4 == 0) wide += random() % 2 == 0 ? "\x00\xD8" : "7";
    return wide;
  }
  return text;
}

// The rounds are split by seed into tests of their own, which run side by side.
class Model : public testing::TestWithParam<unsigned> {};

TEST_P(Model, ReaderAndMergeAgreeWithItOnGeneratedInputs) {
  const test::TempDir dir;
  const std::string a = (dir / "a.txt").string();
  const std::string b = (dir / "b.txt").string();
  const std::string c = (dir / "c.txt").string();
  std::mt19937 random(20261215 + GetParam());
  for (int round = 0; round < test::model_rounds(500); ++round) {
    const std::string in1 = random_input(random);
    const std::string in2 = random_input(random);
    const std::size_t block = 3 + random() % 30;
    const bool ctrl_z_ends = round % 2 == 1;  // Windows' rule for text files, on every system
    SCOPED_TRACE(testing::PrintToString(in1) + " + " + testing::PrintToString(in2) + ", block " +
                 std::to_string(block) + (ctrl_z_ends ? ", Ctrl-Z ends" : ""));
    test::write_file(a, in1);
    test::write_file(b, in2);

    const model::Parsed want = model::parse(in1, ctrl_z_ends);
    const model::Parsed got = harness::read_all(a, block, ctrl_z_ends);
    ASSERT_EQ(got.numbers, want.numbers);
    ASSERT_EQ(got.error, want.error.empty() ? "" : a + want.error);

    const model::Merged merged = model::merge(in1, in2, a, b, c, ctrl_z_ends);
    const model::Merged out = harness::merge_files(a, b, c, block, ctrl_z_ends);
    ASSERT_EQ(out.out, test::native(merged.out));
    ASSERT_EQ(out.error, merged.error);
  }
}

INSTANTIATE_TEST_SUITE_P(Seed, Model, testing::Range(0U, 6U));

}  // namespace model_test
