// Number files: a reader that knows where it stands, a writer that flushes every line, the merge.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "os.hpp"

namespace interclasare {

// A failure worded for the user, "NAME: reason" or "NAME:LINE:COL: reason".
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "NAME: reason" for the system error `code`, an errno value.
Error system_error(const std::string& name, int code);

// A number as read: its value, to compare, and its plain decimal text, to write.
struct Number {
  // "-2147483648" and a line end fit; the reader copies this many bytes at once.
  static constexpr std::size_t capacity = 16;

  std::int32_t value = 0;
  std::uint32_t size = 0;             // bytes of `text` in use
  std::array<char, capacity> text{};  // no "+", no leading zeros

  [[nodiscard]] std::string_view digits() const { return {text.data(), size}; }
};

// Reads whitespace-separated signed 32-bit integers from one input, block by block.
class Reader {
 public:
  static constexpr std::size_t default_block = std::size_t{64} * 1024;

  // Opens `name` and reads its first block, so that a folder or an unreadable
  // file is refused here, before the output is touched.
  explicit Reader(std::string name, std::size_t block = default_block);

  // Stores the next number in `nr` and returns true, or returns false at the end of the file.
  // Anything else where a number must begin is an Error naming its line and column.
  bool next(Number& nr);

  void close();

 private:
  // Kept out of line so that next() stays small enough to need no saved registers.
  [[gnu::noinline]] bool next_slow(Number& nr);
  const char* skip_space(const char* p);
  bool refill();
  std::uint64_t offset(const char* p) const { return base_ + (p - buf_.data()); }
  std::string take_word(std::size_t limit);
  [[noreturn]] void fail_at(std::uint64_t at, const std::string& why) const;
  [[noreturn]] void not_a_number(std::uint64_t at, char sign);
  [[noreturn]] void out_of_range(std::uint64_t at, char sign, std::uint64_t value);

  std::string name_;
  os::File file_;
  std::vector<char> buf_;  // one block, a sentinel byte, and slack for copying a number's text
  const char* pos_ = nullptr;
  const char* end_ = nullptr;
  std::uint64_t base_ = 0;            // file offset of buf_[0]
  std::uint64_t line_ = 1;            // line of pos_
  const char* line_begin_ = nullptr;  // where that line begins, if in this block,
  std::uint64_t line_start_ = 0;      // else its file offset
  bool at_end_ = false;               // the end was met: never read again
};

// Creates or empties a file and writes numbers to it, one per line, each line handed to the
// system in one write as soon as it is known.
class Writer {
 public:
  explicit Writer(std::string name);
  void write(const Number& nr);
  void close();

 private:
  void finish(const char* p, const char* end, std::ptrdiff_t n);

  std::string name_;
  os::File file_;
};

// Writes every number of `f1` and `f2` to `f3` in non-decreasing order; on a tie, `f1` first.
void merge(Reader& f1, Reader& f2, Writer& f3);

}  // namespace interclasare
