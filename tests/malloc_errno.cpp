// A preloaded allocator that leaves errno set when it succeeds, as C and POSIX allow it to:
// INTERCLASARE_MALLOC_ERRNO is the errno every malloc leaves behind. Apart from the failing
// calls of fails.cpp, as a sanitizer's runtime must keep its own allocator.
#include <cerrno>
#include <cstddef>
#include <cstdlib>

// glibc's own, which needs no lookup (a lookup may allocate).
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" void* __libc_malloc(std::size_t size);

extern "C" void* malloc(std::size_t size) {
  static int leaves = -1;  // read once; getenv and atoi allocate nothing
  if (leaves < 0) {
    const char* set = std::getenv("INTERCLASARE_MALLOC_ERRNO");
    leaves = set != nullptr ? std::atoi(set) : 0;  // NOLINT(cert-err34-c): a test's own setting
  }
  void* got = __libc_malloc(size);
  if (got != nullptr && leaves > 0) errno = leaves;
  return got;
}
