// The rules of the libraries that make calls fail (fails.cpp, fails_windows.cpp), read once from
// INTERCLASARE_FAIL: "CALL NAME N ERRNO", separated by ";".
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

inline std::vector<Rule>& rules() {
  static std::vector<Rule> all = [] {
    std::vector<Rule> parsed;
    const char* text = std::getenv("INTERCLASARE_FAIL");
    std::istringstream in(text != nullptr ? text : "");
    for (std::string one; std::getline(in, one, ';');) {
      Rule rule;
      if (std::istringstream(one) >> rule.call >> rule.name >> rule.nth >> rule.error) {
        parsed.push_back(rule);
      }
    }
    return parsed;
  }();
  return all;
}

// The rule that makes this call on the file whose path is `name` fail, if any, handed to
// `fired` first: the Nth such call on a path that ends in the rule's NAME.
template <typename Fired>
const Rule* due_by_name(std::string_view call, std::string_view name, Fired fired) {
  const Rule* fails = nullptr;
  for (Rule& rule : rules()) {
    if (rule.call == call && name.ends_with(rule.name) && ++rule.seen == rule.nth) fails = &rule;
  }
  if (fails != nullptr) fired(*fails);
  return fails;
}

}  // namespace fail_rules
