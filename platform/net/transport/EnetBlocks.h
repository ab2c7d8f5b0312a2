#pragma once
// ENet's allocations (each packet, its data, each command it queues or acknowledgement it holds)
// from free lists of blocks by size, kept per thread. A server's tick makes a few hundred of each
// and lets them go at its flush: more than the C library's per-thread cache keeps, so through
// malloc most of them reach its slower bins (vdr_net_enet_alloc_bench compares the two).
#include <enet/enet.h>

#include <cstddef>

namespace net::link {

void* ENET_CALLBACK BlockMalloc(std::size_t size);
void ENET_CALLBACK BlockFree(void* memory);
// The callbacks ENet is started with.
ENetCallbacks BlockCallbacks();

}  // namespace net::link
