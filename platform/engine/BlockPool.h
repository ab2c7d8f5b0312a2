#pragma once
// Free lists of small blocks for what the engine makes and drops every frame: a started routine's
// state, its stack and its frames. Once warm, starting a routine allocates nothing. The sanitizer
// build hands every block back to the heap, so it still sees each use after free.
#include <cstddef>

namespace engine::detail {

void* TakeBlock(std::size_t size);
void GiveBlock(void* block, std::size_t size) noexcept;
// Fills each size's free list to `bytes` of blocks (more of the small ones), and those of 128
// bytes and under to at least `smallBlocks` blocks, so a use that peaks later in the thread takes
// from the lists instead of the heap.
void KeepBlocks(std::size_t bytes, std::size_t smallBlocks = 0);

template <class T>
struct BlockAllocator {
    using value_type = T;
    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(TakeBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { GiveBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const BlockAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine::detail
