#pragma once
// Shuffling and exact resizing of lists.
#include <span>
#include <utility>
#include <vector>

#include "platform/engine/math/Random.h"

namespace VDR {

class CollectionUtils {
public:
    CollectionUtils() = delete;

    // Forward Fisher-Yates on the engine's shared random source: n - 1 draws, the k-th in [k, n).
    template <class T>
    static void Shuffle(std::span<T> list) {
        const int n = static_cast<int>(list.size());
        for (int i = 0; i + 1 < n; ++i) {
            const int j = engine::Random::Range(i, n);
            std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
        }
    }
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        Shuffle(std::span<T>(list));
    }

    // Exactly `length` elements; kept elements stay in place, new ones are empty.
    template <class T>
    static void ResizeList(std::vector<T>& list, int length) {
        list.resize(length < 1 ? 0 : static_cast<size_t>(length));
    }
};

}  // namespace VDR
