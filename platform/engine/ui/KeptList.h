#pragma once
// A list a per-frame pass fills and walks, kept between calls so a steady frame allocates nothing;
// a nested call (from a callback of the walk) gets a list of its own. `Tag` names the pass.
#include <vector>

namespace engine::detail {

template <class T, class Tag>
class KeptList {
public:
    KeptList() : outer_(!Busy()) { Busy() = true; }
    ~KeptList() {
        Get().clear();
        if (outer_) Busy() = false;
    }
    KeptList(const KeptList&) = delete;
    KeptList& operator=(const KeptList&) = delete;

    std::vector<T>& Get() { return outer_ ? Kept() : nested_; }

private:
    static std::vector<T>& Kept() {
        static std::vector<T> kept;
        return kept;
    }
    static bool& Busy() {
        static bool busy = false;
        return busy;
    }
    bool outer_;
    std::vector<T> nested_;
};

}  // namespace engine::detail
