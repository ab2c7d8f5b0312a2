#pragma once
// A map from int id to value that enumerates in first-insertion order: the stored unlock texts list
// ids in the order of the item lists, so that order is part of the format.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace VDR {

template <class V>
class OrderedIdMap {
public:
    using Entry = std::pair<std::int32_t, V>;

    // False (nothing changed) when the id is already present.
    bool Add(std::int32_t id, V value) {
        if (index_.count(id)) return false;
        index_.emplace(id, entries_.size());
        entries_.emplace_back(id, std::move(value));
        return true;
    }
    V* Find(std::int32_t id) {
        auto it = index_.find(id);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const V* Find(std::int32_t id) const { return const_cast<OrderedIdMap*>(this)->Find(id); }
    bool Contains(std::int32_t id) const { return index_.count(id) != 0; }
    void Clear() {
        entries_.clear();
        index_.clear();
    }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }

private:
    std::vector<Entry> entries_;
    std::unordered_map<std::int32_t, size_t> index_;
};

}  // namespace VDR
