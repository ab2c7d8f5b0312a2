#pragma once
// Heap allocations of the whole program so far: linking this library replaces the global operator
// new with one that counts, so a benchmark can check a step allocates nothing.
namespace benchsupport {

long long Allocations();
// The calling thread's alone: a frame's count leaves out what worker threads (the preferences
// writer, say) allocate beside it.
long long ThreadAllocations();

// Where allocations come from: while a trace runs, the calling thread's allocations keep their
// call stacks (the first 64 of a trace). EndTrace(true) writes them to stderr, each under its size,
// as binary and offset for addr2line.
void StartTrace();
void EndTrace(bool print);

}  // namespace benchsupport
