#include "platform/net/transport/EnetBlocks.h"

#include <sanitizer/asan_interface.h>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace net::link {
namespace {

// A block's size class sits in the 16 bytes before what ENet is handed, keeping its alignment.
constexpr std::size_t kHeader = 16;
constexpr std::size_t kClasses = 7;            // 64 to 4,096 bytes with the header
constexpr std::size_t kKeptBytes = 256 << 10;  // a thread keeps at most this much of one size
constexpr std::size_t BlockBytes(std::size_t k) {
    return std::size_t{64} << k;
}
constexpr std::size_t kLarge = kClasses;  // the class of what is larger: straight to malloc

// A kept block's part beyond its header is poisoned for the address sanitizer, so a use after
// ENet let it go is still caught. The header, with the list's link, stays readable: the leak
// checker follows no pointer through poisoned memory.
struct FreeBlock {
    FreeBlock* next;
};
struct Blocks {
    std::array<FreeBlock*, kClasses> head{};
    std::array<std::size_t, kClasses> count{};
    ~Blocks();
};
thread_local Blocks tBlocks;
// Set once the thread's lists are gone: what is let go after (at exit) goes back to malloc.
thread_local bool tBlocksGone = false;

Blocks::~Blocks() {
    tBlocksGone = true;
    for (std::size_t k = 0; k < kClasses; ++k)
        while (FreeBlock* b = head[k]) {
            ASAN_UNPOISON_MEMORY_REGION(b, BlockBytes(k));  // before it goes back to malloc
            head[k] = b->next;
            std::free(b);
        }
}

void* Handed(void* raw, std::size_t k) {
    *static_cast<std::size_t*>(raw) = k;
    return static_cast<char*>(raw) + kHeader;
}

}  // namespace

void* ENET_CALLBACK BlockMalloc(std::size_t size) {
    if (size > BlockBytes(kClasses - 1) - kHeader) {
        void* raw = std::malloc(size + kHeader);
        return raw ? Handed(raw, kLarge) : nullptr;
    }
    std::size_t k = 0;
    while (BlockBytes(k) < size + kHeader) ++k;
    if (!tBlocksGone && tBlocks.head[k]) {
        FreeBlock* b = tBlocks.head[k];
        ASAN_UNPOISON_MEMORY_REGION(reinterpret_cast<char*>(b) + kHeader, size);
        tBlocks.head[k] = b->next;
        --tBlocks.count[k];
        return Handed(b, k);
    }
    void* raw = std::malloc(BlockBytes(k));
    return raw ? Handed(raw, k) : nullptr;
}

void ENET_CALLBACK BlockFree(void* memory) {
    if (!memory) return;
    void* raw = static_cast<char*>(memory) - kHeader;
    const std::size_t k = *static_cast<std::size_t*>(raw);
    if (k >= kClasses || tBlocksGone || tBlocks.count[k] >= kKeptBytes / BlockBytes(k)) return std::free(raw);
    auto* b = static_cast<FreeBlock*>(raw);
    b->next = tBlocks.head[k];
    tBlocks.head[k] = b;
    ++tBlocks.count[k];
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(raw) + kHeader, BlockBytes(k) - kHeader);
}

ENetCallbacks BlockCallbacks() {
    ENetCallbacks c{};
    c.malloc = BlockMalloc;
    c.free = BlockFree;
    return c;
}

}  // namespace net::link
