// The test process's operator new and delete: malloc and free, with the allocations counted.
// Every form that a default one would pair with these is replaced too, so that what one form
// allocates another may free, as a sanitizer's allocator checks.
#include "counted_new.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace counted_new {

std::atomic<std::size_t> count{0};

void* allocate(std::size_t size) noexcept {
  count.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);  // NOLINT(*-no-malloc,*-owning-memory)
}

void* allocate_or_throw(std::size_t size) {
  void* p = allocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace counted_new

std::size_t test::allocations() { return counted_new::count.load(std::memory_order_relaxed); }

void* operator new(std::size_t size) { return counted_new::allocate_or_throw(size); }
void* operator new[](std::size_t size) { return counted_new::allocate_or_throw(size); }
void* operator new(std::size_t size, const std::nothrow_t& /*unused*/) noexcept {
  return counted_new::allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& /*unused*/) noexcept {
  return counted_new::allocate(size);
}
// NOLINTBEGIN(*-no-malloc,*-owning-memory)
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t /*size*/) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t /*size*/) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t& /*unused*/) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t& /*unused*/) noexcept { std::free(p); }
// NOLINTEND(*-no-malloc,*-owning-memory)
