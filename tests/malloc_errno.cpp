// A preloaded allocator that does what C and POSIX allow of one: leaves errno set when it
// succeeds (INTERCLASARE_MALLOC_ERRNO is the errno every malloc leaves behind), or fails every
// request over a size (INTERCLASARE_MALLOC_FAIL_OVER, bytes), as memory that runs out would.
// Apart from the failing calls of fails.cpp, as a sanitizer's runtime must keep its own
// allocator.
#include <cerrno>
#include <cstddef>
#include <cstdlib>

// glibc's own, which needs no lookup (a lookup may allocate).
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" void* __libc_malloc(std::size_t size);

extern "C" void* malloc(std::size_t size) {
  static int leaves = -1;  // read once; getenv and atol allocate nothing
  static long over = 0;
  if (leaves < 0) {
    const char* set = std::getenv("INTERCLASARE_MALLOC_ERRNO");
    leaves = set != nullptr ? std::atoi(set) : 0;  // NOLINT(cert-err34-c): a test's own setting
    const char* cap = std::getenv("INTERCLASARE_MALLOC_FAIL_OVER");
    over = cap != nullptr ? std::atol(cap) : 0;  // NOLINT(cert-err34-c)
  }
  if (over > 0 && size > static_cast<std::size_t>(over)) {
    errno = ENOMEM;
    return nullptr;
  }
  void* got = __libc_malloc(size);
  if (got != nullptr && leaves > 0) errno = leaves;
  return got;
}
