#pragma once
// Heap allocations of the whole program so far: linking this library replaces the global operator
// new with one that counts, so a benchmark can check a step allocates nothing.
namespace benchsupport {

long long Allocations();
// The calling thread's alone: a frame's count leaves out what worker threads (the preferences
// writer, say) allocate beside it.
long long ThreadAllocations();

}  // namespace benchsupport
