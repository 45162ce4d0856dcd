// The number scanner: sorted integers of type Value from a file's text, with their positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "number.hpp"
#include "platform/files.hpp"
#include "text.hpp"

namespace interclasare {

// Reads whitespace-separated integers of type Value in non-decreasing order from one input,
// block by block, from the text that text::Source decodes.
class Reader {
 public:
  static constexpr std::size_t default_block = std::size_t{64} * 1024;
  // Bytes after a block: the sentinel, and room to copy a number's text ending just before it.
  static constexpr std::size_t slack = 1 + Number::capacity;
  // The eight-digit load after a sign in a block's last byte reads no further.
  static_assert(slack >= 1 + sizeof(std::uint64_t));

  // This system's rules for a number file.
  static constexpr text::Rules rules = text::Rules::numbers(os::ctrl_z_ends_text);

  // Opens `name` in `files`; a folder is refused here. Nothing is read until the first next().
  Reader(os::Files& files, const os::Name& name, std::size_t block = default_block,
         text::Rules text_rules = rules);
  // Reads what `bytes` hand over, as from a file that messages call `name`.
  Reader(std::string name, text::Bytes bytes, std::size_t block = default_block,
         text::Rules text_rules = rules);

  // Stores the next number in `nr` and returns true, or returns false at the end of the file.
  // A word that is not a number as a whole, or a number smaller than the one before it, is an
  // Error naming its line and column.
  bool next(Number& nr);

  // Closes the file: 0, or the system's error.
  os::Code close();

  [[nodiscard]] const std::string& name() const { return name_; }  // as messages show it
  [[nodiscard]] int fd() const { return file_.get(); }

 private:
  Reader(os::Files& files, const std::string& name, const os::Name& path, std::size_t block,
         text::Rules text_rules);
  Reader(std::string name, os::Files* files, int fd, text::Bytes bytes, std::size_t block,
         text::Rules text_rules);

  // next() where no digit 1 to 9 follows the sign, at `zeros`: leading zeros, or whitespace at
  // `token` that the separator before did not take, or else the general path.
  bool short_zeros(const char* token, const char* zeros, bool neg, Number& nr);
  // What next() and short_zeros() share once the digits are known: the range, the separator,
  // the order and the text, which begins at `text`, a zero that stands for a minus when
  // `FromZero` and the number is below 0.
  template <bool FromZero>
  bool short_finish(const char* token, const char* text, const char* digits, unsigned count,
                    Magnitude value, bool neg, Number& nr);
  // Kept out of line, and its calls taken as rare, so that next() stays short in the loop.
  [[gnu::noinline, gnu::cold]] bool next_slow(Number& nr);
  // Out of line, so that next() stays short in the loop; not cold, as files with runs of
  // whitespace (aligned columns, blank lines) take it once a number.
  [[gnu::noinline]] bool after_space(const char* p, Number& nr);
  bool after_ctrl_z(const char* p);
  [[nodiscard]] bool typed_here() const;
  [[nodiscard]] bool ends_word(char c) const {
    return text::is_space(c) || (ctrl_z_ends_ && c == ctrl_z);
  }
  const char* skip_space(const char* p);
  const char* take_separator(const char* p);
  bool refill();
  std::uint64_t offset(const char* p) const { return base_ + (p - data_); }
  [[noreturn]] void fail_at(std::uint64_t at, const std::string& why) const;
  [[noreturn, gnu::noinline, gnu::cold]] void unsorted(std::uint64_t at, Value value) const;

  std::string name_;
  os::File file_;
  static constexpr char ctrl_z = '\x1a';

  std::size_t block_;  // bytes asked of one read of UTF-8
  bool ctrl_z_ends_;
  text::Source text_;
  // The byte before a block (the last of the one before, to see a CR before an LF), a block,
  // a sentinel byte, and slack for copying a number's text. On the heap, where pages are
  // touched only as data arrives (on the stack, the stack-clash probes would touch them all),
  // and left uncleared, as only bytes that a read filled are looked at.
  std::unique_ptr<char[]> buf_;  // NOLINT(*-avoid-c-arrays): a vector would clear it
  char* data_;
  const char* pos_ = nullptr;
  const char* end_ = nullptr;
  std::uint64_t base_ = 0;            // offset of data_[0] in the text
  std::uint64_t line_ = 1;            // line of pos_
  const char* line_begin_ = nullptr;  // where that line begins, if in this block,
  std::uint64_t line_start_ = 0;      // else its offset
  Value last_ = value_min;            // the number before, which the next may not be below
  bool at_end_ = false;               // the end was met: never read again
  bool awaited_;                      // the first read can be made
};

}  // namespace interclasare
