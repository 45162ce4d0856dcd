// What the fuzzers share: stopping with a finding.
#pragma once

#include <cstdlib>

namespace fuzz {

// Stops the run with a finding when the program and the model disagree.
inline void expect(bool agree) {
  if (!agree) std::abort();
}

}  // namespace fuzz
