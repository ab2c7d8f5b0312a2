#pragma once
// One event of the static bus: an immutable handler list replaced as a whole on every change, so a
// raise walks the list it read even when handlers subscribe or unsubscribe meanwhile.
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/engine/Object.h"

namespace VDR {

template <class... Args>
class GameEvent {
public:
    // A target object and one of its operations. Handlers built anew for the same pair are equal.
    class Handler {
    public:
        Handler() = default;
        // The operation may be declared in a base of the target's class.
        template <class T, class Owner>
        requires std::is_base_of_v<Owner, T> Handler(T* target, void (Owner::*method)(Args...))
            : target_(static_cast<Owner*>(target)), invoke_(&InvokeOn<Owner>) {
            static_assert(sizeof(method) <= sizeof(method_));
            std::memcpy(method_, &method, sizeof(method));
            // Engine objects are held through a guard, so a listener destroyed without removing its
            // handler is skipped instead of called.
            if constexpr (std::is_base_of_v<engine::Object, T>) {
                if (target) guard_ = engine::Ref<engine::Object>(static_cast<engine::Object*>(target));
            }
        }

        bool empty() const { return target_ == nullptr; }
        friend bool operator==(const Handler& a, const Handler& b) {
            return a.target_ == b.target_ && a.invoke_ == b.invoke_ &&
                   std::memcmp(a.method_, b.method_, sizeof(a.method_)) == 0;
        }

        void operator()(Args... args) const {
            if (!guard_.IsUnassigned() && !guard_.IsLive()) return;
            invoke_(*this, args...);
        }

    private:
        template <class T>
        static void InvokeOn(const Handler& h, Args... args) {
            void (T::*method)(Args...);
            std::memcpy(&method, h.method_, sizeof(method));
            (static_cast<T*>(const_cast<void*>(h.target_))->*method)(args...);
        }

        const void* target_ = nullptr;
        void (*invoke_)(const Handler&, Args...) = nullptr;
        alignas(std::max_align_t) unsigned char method_[2 * sizeof(void*)] = {};
        engine::Ref<engine::Object> guard_;
    };

    // Appends; an empty handler changes nothing.
    void Add(const Handler& h) {
        if (h.empty()) return;
        Replace([&](const List* old) -> std::optional<ListPtr> {
            std::shared_ptr<List> next = TakeSpare();
            if (old) next->assign(old->begin(), old->end());
            next->push_back(h);
            return next;
        });
    }

    // Drops the last entry equal to h; nothing when there is none.
    void Remove(const Handler& h) {
        Replace([&](const List* old) -> std::optional<ListPtr> {
            if (!old) return std::nullopt;
            for (size_t i = old->size(); i-- > 0;) {
                if (!((*old)[i] == h)) continue;
                if (old->size() == 1) return ListPtr();
                // Built without the entry: the spare, the list before the last change, has room
                // for what is left.
                const auto at = old->begin() + static_cast<std::ptrdiff_t>(i);
                std::shared_ptr<List> next = TakeSpare();
                next->assign(old->begin(), at);
                next->insert(next->end(), at + 1, old->end());
                return next;
            }
            return std::nullopt;
        });
    }

    // Calls every handler of the list as it stood when the raise began, first subscribed first.
    // A failing handler ends the raise; the failure reaches the raiser.
    void Raise(Args... args) const {
        const std::shared_ptr<const List> list = handlers_.load(std::memory_order_acquire);
        if (!list) return;
        for (const Handler& h : *list) h(args...);
    }

    size_t count() const {
        auto list = handlers_.load(std::memory_order_acquire);
        return list ? list->size() : 0;
    }
    void Clear() {
        handlers_.store(nullptr, std::memory_order_release);
        spare_.store(nullptr, std::memory_order_release);
    }

private:
    using List = std::vector<Handler>;
    using ListPtr = std::shared_ptr<const List>;

    // Publishes a new list built from the current one, retrying when another change got in first;
    // a build that returns nothing leaves the list as it is.
    template <class Build>
    void Replace(Build&& build) {
        ListPtr current = handlers_.load(std::memory_order_acquire);
        for (;;) {
            std::optional<ListPtr> next = build(current.get());
            if (!next) return;
            if (handlers_.compare_exchange_weak(current, *next, std::memory_order_acq_rel)) {
                KeepSpare(std::move(current));
                return;
            }
        }
    }

    // A replaced list is kept for the next change once no raise reads it, so listeners that come
    // and go in play (an effect's for its duration) allocate nothing after the first time.
    // One list is kept at most; one still read by a raise waits there until that raise ends.
    static bool Unshared(const std::shared_ptr<List>& list) {
        if (list.use_count() != 1) return false;
        std::atomic_thread_fence(std::memory_order_acquire);  // the last reader's release
        return true;
    }
    std::shared_ptr<List> TakeSpare() {
        std::shared_ptr<List> spare = spare_.exchange(nullptr, std::memory_order_acq_rel);
        if (spare && Unshared(spare)) {
            spare->clear();
            return spare;
        }
        if (spare) spare_.store(std::move(spare), std::memory_order_release);
        return std::make_shared<List>();
    }
    void KeepSpare(ListPtr replaced) {
        if (!replaced) return;
        std::shared_ptr<List> kept =
            spare_.exchange(std::const_pointer_cast<List>(std::move(replaced)), std::memory_order_acq_rel);
        // A spare already free is the better one to keep.
        if (kept && Unshared(kept)) spare_.store(std::move(kept), std::memory_order_release);
    }

    std::atomic<std::shared_ptr<const List>> handlers_;
    std::atomic<std::shared_ptr<List>> spare_;
};

}  // namespace VDR
