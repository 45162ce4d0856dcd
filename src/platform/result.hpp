// What a system call gives back: its value, or the system's error as a value, never in errno.
#pragma once

namespace interclasare::os {

// The system's error code, an errno value; 0 when the call did what was asked.
using Code = int;

// A call's value, or the error that stopped it (then `value` is the type's default).
template <typename T>
struct Result {
  T value{};
  Code error = 0;

  [[nodiscard]] bool ok() const { return error == 0; }
};

}  // namespace interclasare::os
