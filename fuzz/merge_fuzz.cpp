// Fuzzes the merge: on any two inputs it must write the model's bytes and stop with its error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "finding.hpp"
#include "harness.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const test::TempDir scratch;
  if (size < 2) return 0;
  // The first byte picks a block size, the second where the bytes split into the two inputs.
  const std::size_t block = data[0] < 128 ? 3 + data[0] % 29 : interclasare::Reader::default_block;
  // And whether Ctrl-Z ends the text, as on Windows, whatever system this is.
  const bool ctrl_z_ends = (data[0] & 0x40U) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::string_view in1 = bytes.substr(0, bytes.size() * data[1] / 255);
  const std::string_view in2 = bytes.substr(in1.size());
  const std::string a = (scratch / "a").string();
  const std::string b = (scratch / "b").string();
  test::write_file(a, std::string(in1));
  test::write_file(b, std::string(in2));

  const std::string c = (scratch / "c").string();
  const model::Merged want = model::merge(in1, in2, a, b, c, ctrl_z_ends);
  const model::Merged got = harness::merge_files(a, b, c, block, ctrl_z_ends);
  fuzz::expect(got.out == want.out);
  fuzz::expect(got.error == want.error);
  return 0;
}
