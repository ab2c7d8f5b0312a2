#pragma once
// A first-in first-out queue on one growing array: steady pushes and pops reuse its slots, where a
// deque allocates a block each time its end crosses one.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace VDR {

template <class T>
class RingQueue {
public:
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    T& front() { return slots_[head_]; }

    std::size_t capacity() const { return slots_.size(); }
    // Room for `n` without growing, taken while making what it will hold rather than in play.
    void reserve(std::size_t n) {
        if (n > slots_.size()) Grow(std::max(n, slots_.size() * 2));
    }

    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (size_ == slots_.size()) Grow(slots_.empty() ? 8 : slots_.size() * 2);
        T& slot = slots_[Index(size_++)];
        slot = T(std::forward<Args>(args)...);
        return slot;
    }
    // The slot is reset, so the queue holds nothing it no longer lists.
    void pop_front() {
        slots_[head_] = T{};
        head_ = Index(1);
        --size_;
    }
    void clear() {
        for (std::size_t i = 0; i < size_; ++i) slots_[Index(i)] = T{};
        head_ = size_ = 0;
    }

    template <class Q, class V>
    class Iterator {
    public:
        Iterator(Q* q, std::size_t i) : q_(q), i_(i) {}
        V& operator*() const { return q_->slots_[q_->Index(i_)]; }
        V* operator->() const { return &**this; }
        Iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const Iterator& o) const { return i_ == o.i_; }

    private:
        Q* q_;
        std::size_t i_;
    };
    using iterator = Iterator<RingQueue, T>;
    using const_iterator = Iterator<const RingQueue, const T>;
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, size_}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

private:
    std::size_t Index(std::size_t i) const { return (head_ + i) % slots_.size(); }
    void Grow(std::size_t n) {
        std::vector<T> grown(n);
        for (std::size_t i = 0; i < size_; ++i) grown[i] = std::move(slots_[Index(i)]);
        slots_ = std::move(grown);
        head_ = 0;
    }

    std::vector<T> slots_;
    std::size_t head_ = 0, size_ = 0;
};

}  // namespace VDR
