/*
 * Checks BlockMalloc and BlockFree: 16-byte alignment, reuse of a freed block, frees from a thread
 * other than the maker, and, under AddressSanitizer, that writing to a freed block aborts.
 */
#include "platform/net/transport/EnetBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace net::link {
namespace {

TEST(EnetBlocksTest, EverySizeIsAlignedWholeAndItsBlockComesBack) {
    for (size_t size : {size_t{1}, size_t{47}, size_t{48}, size_t{49}, size_t{500}, size_t{4080},
                        size_t{4081}, size_t{100000}}) {
        SCOPED_TRACE(size);
        auto* a = static_cast<uint8_t*>(BlockMalloc(size));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
        std::memset(a, 0xab, size);
        BlockFree(a);
        auto* b = static_cast<uint8_t*>(BlockMalloc(size));
        // Up to 4080 bytes the next request of a size must return the block just freed; for 4081
        // and 100000 no address is promised.
        if (size <= 4080) {
            EXPECT_EQ(a, b) << "a kept block of the size is taken first";
        }
        std::memset(b, 0xcd, size);
        BlockFree(b);
    }
    BlockFree(nullptr);
}

// A server's flush lets go at once of all a tick made, more than a thread keeps; another thread
// may let go what this one made (the client's keeper). Nothing leaks or is handed out twice.
TEST(EnetBlocksTest, ManyLetGoOnOtherThreadsAndAtTheirExit) {
    std::vector<void*> made;
    for (int i = 0; i < 20000; ++i) {
        made.push_back(BlockMalloc(size_t(16 + i % 700)));
        std::memset(made.back(), i & 0xff, size_t(16 + i % 700));
    }
    std::thread([&] {
        // Frees the 10000 even-indexed blocks; the maker frees the odd ones after the join, when
        // this thread has exited.
        for (size_t i = 0; i < made.size(); i += 2) BlockFree(made[i]);
        void* mine = BlockMalloc(64);
        ASSERT_NE(mine, nullptr);
        BlockFree(mine);
    }).join();
    for (size_t i = 1; i < made.size(); i += 2) BlockFree(made[i]);
    std::vector<void*> again;
    for (int i = 0; i < 20000; ++i) again.push_back(BlockMalloc(size_t(16 + i % 700)));
    // All 20000 blocks are held at once, so equal neighbours after sorting mean one was handed out
    // twice.
    std::sort(again.begin(), again.end());
    EXPECT_EQ(std::adjacent_find(again.begin(), again.end()), again.end());
    for (void* p : again) BlockFree(p);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(EnetBlocksDeathTest, AUseAfterItIsLetGoIsStillCaught) {
    // The report is use-after-poison, not heap-use-after-free, because the freed block is poisoned
    // and kept.
    EXPECT_DEATH(
        {
            auto* p = static_cast<volatile uint8_t*>(BlockMalloc(100));
            BlockFree(const_cast<uint8_t*>(p));
            p[10] = 1;
        },
        "use-after-poison");
}
#endif

}  // namespace
}  // namespace net::link
