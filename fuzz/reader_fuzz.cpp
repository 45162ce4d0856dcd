// Fuzzes the reader: on any bytes it must yield the model's numbers and the model's error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_files.hpp"
#include "harness.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const test::TempDir scratch;
  if (size == 0) return 0;
  // The first byte picks a block size, so that tokens straddle refills at every offset.
  const std::size_t block = data[0] < 128 ? 3 + data[0] % 29 : interclasare::Reader::default_block;
  // And whether Ctrl-Z ends the text, as on Windows, whatever system this is.
  const bool ctrl_z_ends = (data[0] & 0x40U) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string path = (scratch / "in").string();
  test::write_file(path, std::string(bytes));

  const model::Parsed want = model::parse(bytes, ctrl_z_ends);
  const model::Parsed got = harness::read_all(path, block, ctrl_z_ends);
  fuzz::expect(got.numbers == want.numbers);
  fuzz::expect(got.error == (want.error.empty() ? "" : path + want.error));
  return 0;
}
