// The system's files with their calls failing on demand, in the test process: a disk, a file
// system or a device failing at any call, as the run sees it through its files.
#pragma once

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fail_rules.hpp"
#include "platform/files.hpp"

namespace failing {

// The rules' CALLs are the files' calls: open (an input or the output), await, read, write, cut,
// identify, offset, close. A close fails after really closing; a read or a write with ERRNO 0
// takes only its first byte instead, and a write with ERRNO -1 nothing (and says no error). The
// standard streams are named /in, /out and /err.
class Files final : public interclasare::os::Files {
 public:
  explicit Files(std::string_view rules) : rules_(fail_rules::parse(rules)) {}

  // "CALL NAME" of every rule that fired.
  [[nodiscard]] const std::set<std::string>& fired() const { return fired_; }

  interclasare::os::Result<int> open_input(const interclasare::os::Name& name) override {
    return opened(name, [&] { return real_.open_input(name); });
  }
  interclasare::os::Code await_input(int fd) override {
    if (const fail_rules::Rule* rule = due("await", fd)) return rule->error;
    return real_.await_input(fd);
  }
  interclasare::os::Result<int> open_output(const interclasare::os::Name& name) override {
    return opened(name, [&] { return real_.open_output(name); });
  }
  interclasare::os::Result<std::size_t> read(int fd, char* buf, std::size_t size) override {
    if (const fail_rules::Rule* rule = due("read", fd)) {
      if (rule->error != 0) return {0, std::max(rule->error, 0)};
      size = std::min<std::size_t>(size, 1);
    }
    return real_.read(fd, buf, size);
  }
  interclasare::os::Result<std::size_t> write(int fd, const char* data, std::size_t size) override {
    if (const fail_rules::Rule* rule = due("write", fd)) {
      if (rule->error != 0) return {0, std::max(rule->error, 0)};
      size = std::min<std::size_t>(size, 1);
    }
    return real_.write(fd, data, size);
  }
  interclasare::os::Code close(int fd) override {
    const fail_rules::Rule* rule = due("close", fd);
    const interclasare::os::Code closed = real_.close(fd);
    names_.erase(fd);
    return rule != nullptr ? rule->error : closed;
  }
  interclasare::os::Result<interclasare::os::FileId> identify(int fd) override {
    if (const fail_rules::Rule* rule = due("identify", fd)) return {{}, rule->error};
    return real_.identify(fd);
  }
  interclasare::os::Result<std::uint64_t> offset(int fd) override {
    if (const fail_rules::Rule* rule = due("offset", fd)) return {0, rule->error};
    return real_.offset(fd);
  }
  interclasare::os::Code cut(int fd, std::uint64_t size) override {
    if (const fail_rules::Rule* rule = due("cut", fd)) return rule->error;
    return real_.cut(fd, size);
  }

 private:
  template <class Open>
  interclasare::os::Result<int> opened(const interclasare::os::Name& name, Open open) {
    const std::string shown = interclasare::os::display(name);
    if (const fail_rules::Rule* rule = due_by_name("open", shown)) return {-1, rule->error};
    const interclasare::os::Result<int> fd = open();
    if (fd.ok()) names_[fd.value] = shown;
    return fd;
  }

  const fail_rules::Rule* due_by_name(std::string_view call, std::string_view name) {
    return fail_rules::due_by_name(rules_, call, name, [&](const fail_rules::Rule& rule) {
      fired_.insert(rule.call + ' ' + rule.name);
    });
  }

  const fail_rules::Rule* due(std::string_view call, int fd) {
    const auto named = names_.find(fd);
    return due_by_name(call, named != names_.end() ? named->second : "");
  }

  interclasare::os::SystemFiles real_;
  std::vector<fail_rules::Rule> rules_;
  std::set<std::string> fired_;
  std::map<int, std::string> names_ = {{0, "/in"}, {1, "/out"}, {2, "/err"}};
};

}  // namespace failing
