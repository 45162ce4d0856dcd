// Files in memory, for the rows about what files hold rather than where they are: no disk, the
// same on every system.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/files.hpp"

namespace memory {

// Files by name, as given: an input that is not there is missing, an output is made. Each open
// file is a descriptor from 3 on with its own offset; a file's identity is its name's, and the
// standard streams are pipes of their own. A file named as `typed` is a keyboard's: a terminal,
// which hands over one line a read, as a console does.
class Files final : public interclasare::os::Files {
 public:
  explicit Files(std::map<std::string, std::string> files, std::string typed = {})
      : files_(std::move(files)), typed_(std::move(typed)) {}

  // What `name` holds, or nothing when there is no such file.
  [[nodiscard]] std::optional<std::string> file(const std::string& name) const {
    const auto found = files_.find(name);
    return found != files_.end() ? std::optional(found->second) : std::nullopt;
  }

  interclasare::os::Result<int> open_input(const interclasare::os::Name& name) override {
    const std::string named = interclasare::os::display(name);
    if (!files_.contains(named)) return {-1, ENOENT};
    return opened(named);
  }
  interclasare::os::Code await_input(int /*fd*/) override { return 0; }
  interclasare::os::Result<int> open_output(const interclasare::os::Name& name) override {
    const std::string named = interclasare::os::display(name);
    files_.try_emplace(named);
    return opened(named);
  }
  interclasare::os::Result<std::size_t> read(int fd, char* buf, std::size_t size) override {
    Open& file = open_.at(fd);
    const std::string& bytes = files_.at(file.name);
    std::size_t n = std::min(size, bytes.size() - std::min(file.at, bytes.size()));
    if (file.name == typed_) {
      const std::size_t line_end = bytes.find('\n', file.at);
      if (line_end != std::string::npos) n = std::min(n, line_end + 1 - file.at);
    }
    std::copy_n(bytes.data() + file.at, n, buf);
    file.at += n;
    return {n, 0};
  }
  interclasare::os::Result<std::size_t> write(int fd, const char* data, std::size_t size) override {
    Open& file = open_.at(fd);
    std::string& bytes = files_.at(file.name);
    if (bytes.size() < file.at + size) bytes.resize(file.at + size);
    std::copy_n(data, size, bytes.begin() + static_cast<std::ptrdiff_t>(file.at));
    file.at += size;
    return {size, 0};
  }
  interclasare::os::Code close(int fd) override { return open_.erase(fd) == 1 ? 0 : EBADF; }
  interclasare::os::Result<interclasare::os::FileId> identify(int fd) override {
    using Kind = interclasare::os::FileId::Kind;
    if (fd <= 2) return {{.kind = Kind::fifo, .known = true, .file = {std::uint64_t(fd), 1}}, 0};
    const auto number =
        static_cast<std::uint64_t>(std::distance(files_.begin(), files_.find(open_.at(fd).name)));
    const Kind kind = open_.at(fd).name == typed_ ? Kind::terminal : Kind::regular;
    return {{.kind = kind, .known = true, .file = {number, 0}}, 0};
  }
  interclasare::os::Result<std::uint64_t> offset(int fd) override { return {open_.at(fd).at, 0}; }
  interclasare::os::Code cut(int fd, std::uint64_t size) override {
    files_.at(open_.at(fd).name).resize(size);
    return 0;
  }

 private:
  struct Open {
    std::string name;
    std::size_t at = 0;
  };

  interclasare::os::Result<int> opened(const std::string& name) {
    const int fd = next_++;
    open_.emplace(fd, Open{name});
    return {fd, 0};
  }

  std::map<std::string, std::string> files_;
  std::string typed_;
  std::map<int, Open> open_;
  int next_ = 3;
};

}  // namespace memory
