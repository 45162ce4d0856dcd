// The number reader: signed 32-bit integers from a file, block by block, with line and column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "error.hpp"
#include "number.hpp"
#include "os.hpp"

namespace interclasare {

// Reads whitespace-separated signed 32-bit integers from one input, block by block.
class Reader {
 public:
  static constexpr std::size_t default_block = std::size_t{64} * 1024;
  // Bytes after a block: the sentinel, and room to copy a number's text ending just before it.
  static constexpr std::size_t slack = 1 + Number::capacity;

  // Opens `name` and reads its first bytes, so that a folder or an unreadable
  // file is refused here, before the output is touched.
  explicit Reader(const os::Name& name, std::size_t block = default_block);

  // Stores the next number in `nr` and returns true, or returns false at the end of the file.
  // A word that is not a number as a whole is an Error naming its line and column.
  bool next(Number& nr);

  void close();

  [[nodiscard]] const std::string& name() const { return name_; }  // as messages show it
  [[nodiscard]] int fd() const { return file_.get(); }

 private:
  // Kept out of line so that next() stays small enough to need no saved registers.
  [[gnu::noinline]] bool next_slow(Number& nr);
  const char* skip_space(const char* p);
  bool refill();
  std::uint64_t offset(const char* p) const { return base_ + (p - buf_.get()); }
  [[noreturn]] void fail_at(std::uint64_t at, const std::string& why) const;

  std::string name_;
  os::File file_;
  // One block, a sentinel byte, and slack for copying a number's text. On the heap, where
  // pages are touched only as data arrives (on the stack, the stack-clash probes would touch
  // them all), and left uncleared, as only bytes that a read filled are looked at.
  std::unique_ptr<char[]> buf_;  // NOLINT(*-avoid-c-arrays): a vector would clear it
  std::size_t block_;
  const char* pos_ = nullptr;
  const char* end_ = nullptr;
  std::uint64_t base_ = 0;            // file offset of buf_[0]
  std::uint64_t line_ = 1;            // line of pos_
  const char* line_begin_ = nullptr;  // where that line begins, if in this block,
  std::uint64_t line_start_ = 0;      // else its file offset
  bool at_end_ = false;               // the end was met: never read again
};

}  // namespace interclasare
