// Fuzzes the reader: on any bytes it must yield the model's numbers and the model's error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "finding.hpp"
#include "harness.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks a block size, so that tokens straddle refills at every offset.
  const std::size_t block = data[0] < 128 ? 3 + data[0] % 29 : interclasare::Reader::default_block;
  // And whether Ctrl-Z ends the text, as on Windows, whatever system this is.
  const bool ctrl_z_ends = (data[0] & 0x40U) != 0;
  // And how the bytes are handed over: as asked, or a few at a time, as a pipe may.
  const std::vector<std::size_t> pieces = harness::splits.at(data[0] % harness::splits.size());
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  const model::Parsed want = model::parse(bytes, ctrl_z_ends);
  const model::Parsed got = harness::read_bytes(bytes, pieces, block, ctrl_z_ends);
  fuzz::expect(got.numbers == want.numbers);
  fuzz::expect(got.error == (want.error.empty() ? "" : "in" + want.error));
  return 0;
}
