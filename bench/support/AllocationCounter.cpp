/*
 * Replaces the global operator new and delete with versions over malloc and free, and counts calls
 * to new in a process-wide atomic and a per-thread counter. Between StartTrace and EndTrace, new
 * also stores sizes and call stacks in a fixed array. That array is thread-local, so both calls
 * must come from the thread being traced.
 */
#include "bench/support/AllocationCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> gAllocations{0};
thread_local long long gThreadAllocations = 0;

constexpr int kTraces = 64, kFrames = 24;
struct Trace {
    void* frames[kFrames];
    int depth;
    std::size_t bytes;
};
thread_local Trace tTraces[kTraces];
thread_local int tTraced = 0;
thread_local bool tTracing = false;

void Record(std::size_t bytes) {
    if (!tTracing || tTraced >= kTraces) return;
    tTracing = false;  // backtrace may allocate the first time
    Trace& t = tTraces[tTraced++];
    t.bytes = bytes;
    t.depth = backtrace(t.frames, kFrames);
    tTracing = true;
}
}  // namespace

// Kept out of line so the compiler pairs each new with this delete.
[[gnu::noinline]] void* operator new(std::size_t n) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    ++gThreadAllocations;
    Record(n);
    // A request for zero bytes asks for one, since malloc(0) may return null and would then be
    // taken for a failure and throw.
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

void StartTrace() {
    tTraced = 0;
    tTracing = true;
}

void EndTrace(bool print) {
    tTracing = false;
    if (!print) return;
    for (int i = 0; i < tTraced; ++i) {
        char line[64];
        const int n = std::snprintf(line, sizeof line, "allocation of %zu bytes\n", tTraces[i].bytes);
        if (::write(STDERR_FILENO, line, static_cast<std::size_t>(n)) < 0) return;
        // Writes straight to the descriptor, without the malloc'd array backtrace_symbols returns.
        backtrace_symbols_fd(tTraces[i].frames, tTraces[i].depth, STDERR_FILENO);
    }
}

}  // namespace benchsupport
