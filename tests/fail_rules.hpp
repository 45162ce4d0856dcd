// Rules that make calls fail, "CALL NAME N ERRNO" separated by ";": the N-th CALL on a file whose
// name ends in NAME fails with ERRNO. Read from INTERCLASARE_FAIL by the libraries that fail a
// program's system calls (fails.cpp, fails_windows.cpp), given as text to the tests' failing
// files (failing_files.hpp).
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fail_rules {

struct Rule {
  std::string call;
  std::string name;
  int nth = 0;
  int error = 0;
  int seen = 0;
};

inline std::vector<Rule> parse(std::string_view text) {
  std::vector<Rule> parsed;
  std::istringstream in{std::string(text)};
  for (std::string one; std::getline(in, one, ';');) {
    Rule rule;
    if (std::istringstream(one) >> rule.call >> rule.name >> rule.nth >> rule.error) {
      parsed.push_back(rule);
    }
  }
  return parsed;
}

// A program's rules, from its environment.
inline std::vector<Rule>& rules() {
  static std::vector<Rule> all = [] {
    const char* text = std::getenv("INTERCLASARE_FAIL");
    return parse(text != nullptr ? text : "");
  }();
  return all;
}

// The rule of `all` that makes this call on the file whose path is `name` fail, if any, handed
// to `fired` first: the Nth such call on a path that ends in the rule's NAME.
template <typename Fired>
const Rule* due_by_name(std::vector<Rule>& all, std::string_view call, std::string_view name,
                        Fired fired) {
  const Rule* fails = nullptr;
  for (Rule& rule : all) {
    if (rule.call == call && name.ends_with(rule.name) && ++rule.seen == rule.nth) fails = &rule;
  }
  if (fails != nullptr) fired(*fails);
  return fails;
}

}  // namespace fail_rules
