#pragma once
// Heap allocations of the whole program so far: linking this library replaces the global operator
// new with one that counts, so a benchmark can check a step allocates nothing.
namespace benchsupport {

long long Allocations();

}  // namespace benchsupport
