#include "platform/engine/BlockPool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define VDR_BLOCKS_FROM_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VDR_BLOCKS_FROM_HEAP 1
#endif
#endif

namespace engine::detail {

namespace {

// Classes of 16, 32, … 16,384 bytes (Bullet's grown arrays among them); larger blocks come from
// the heap.
constexpr std::size_t kClasses = 11;
constexpr std::size_t kSmallest = 16;
constexpr std::size_t kLargest = kSmallest << (kClasses - 1);
constexpr std::size_t kSmallSize = 128;  // the sizes KeepBlocks' count of small blocks is for

struct FreeBlock {
    FreeBlock* next;
};

// Plain data, never destroyed: blocks given back after the thread's drain go to the heap.
struct Lists {
    FreeBlock* head[kClasses];
    std::size_t free[kClasses];
    bool drained;
};
thread_local Lists lists{};

struct Drain {
    ~Drain() {
        for (FreeBlock*& h : lists.head)
            while (h) {
                FreeBlock* next = h->next;
                ::operator delete(h);
                h = next;
            }
        lists.drained = true;
    }
};
thread_local Drain drain;

std::size_t ClassOf(std::size_t size) {
    std::size_t c = 0;
    for (std::size_t cap = kSmallest; cap < size; cap <<= 1) ++c;
    return c;
}

bool FromHeap(std::size_t size) {
#ifdef VDR_BLOCKS_FROM_HEAP
    (void)size;
    return true;
#else
    return size > kLargest || lists.drained;
#endif
}

}  // namespace

void* TakeBlock(std::size_t size) {
    if (FromHeap(size)) return ::operator new(size);
    (void)&drain;  // the drain is made with the thread's first pooled block
    const std::size_t c = ClassOf(size);
    if (FreeBlock* b = lists.head[c]) {
        lists.head[c] = b->next;
        --lists.free[c];
        return b;
    }
    return ::operator new(kSmallest << c);
}

void GiveBlock(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (FromHeap(size)) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    const std::size_t c = ClassOf(size);
    b->next = lists.head[c];
    lists.head[c] = b;
    ++lists.free[c];
}

void KeepBlocks(std::size_t bytes, std::size_t smallBlocks) {
    for (std::size_t c = 0; c < kClasses; ++c) {
        const std::size_t size = kSmallest << c;
        if (FromHeap(size)) return;
        (void)&drain;
        const std::size_t least = size <= kSmallSize ? smallBlocks : 0;
        while (lists.free[c] * size < bytes || lists.free[c] < least) GiveBlock(::operator new(size), size);
    }
}

}  // namespace engine::detail
