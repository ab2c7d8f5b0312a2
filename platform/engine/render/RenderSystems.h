#pragma once
// Order of the render stand-ins' passes after LateUpdate: simulations first, so the visibility
// test sees where this frame's particles and trails ended up.
#include <vector>

#include "platform/engine/Runtime.h"

namespace engine::render_detail {

inline constexpr int kParticleOrder = 0;
inline constexpr int kTrailOrder = 10;
inline constexpr int kVisibilityOrder = 100;

// A list that components join while enabled and that a pass walks each frame; entries that
// leave during the walk are cleared, not erased, and swept after it.
template <class T>
struct LiveList {
    std::vector<T*> items;
    bool walking = false;
    void Add(T* t) { items.push_back(t); }
    void Remove(T* t) {
        if (walking) {
            for (auto& i : items)
                if (i == t) i = nullptr;
        } else {
            std::erase(items, t);
        }
    }
    template <class F>
    void Walk(F&& f) {
        walking = true;
        size_t n = items.size();
        for (size_t i = 0; i < n; ++i)
            if (T* t = items[i]) f(t);
        walking = false;
        std::erase(items, nullptr);
    }
};

// The one live list of T, emptied by a world reset.
template <class T>
LiveList<T>& Live() {
    static LiveList<T> list;
    static bool reset = Runtime::OnReset([] { list.items.clear(); });
    (void)reset;
    return list;
}

}  // namespace engine::render_detail
