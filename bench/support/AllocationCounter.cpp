#include "bench/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> gAllocations{0};
thread_local long long gThreadAllocations = 0;
}  // namespace

// Kept out of line so the compiler pairs each new with this delete.
[[gnu::noinline]] void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    ++gThreadAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace benchsupport {

long long Allocations() {
    return gAllocations.load(std::memory_order_relaxed);
}

long long ThreadAllocations() {
    return gThreadAllocations;
}

}  // namespace benchsupport
