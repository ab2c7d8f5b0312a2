#pragma once
// A widget event (a button's onClick, a slider's onValueChanged). Listeners come in two kinds:
// persistent ones, declared with the scene or template, and run-time ones added by code.
// RemoveAllListeners drops only the run-time ones. Invoke calls every listener present when it
// starts, in the order they were added, whatever their kind.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

struct ListenerId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const ListenerId&) const = default;
};

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    ListenerId AddListener(Listener fn) { return Add(std::move(fn), false); }
    // For the template and scene loader.
    ListenerId AddPersistentListener(Listener fn) { return Add(std::move(fn), true); }
    // Removes one listener of either kind by the id its Add returned.
    void RemoveListener(ListenerId id) {
        std::erase_if(entries_, [&](const Entry& e) { return e.id == id.value; });
    }
    void RemoveAllListeners() {
        std::erase_if(entries_, [](const Entry& e) { return !e.persistent; });
    }
    int GetPersistentEventCount() const {
        int n = 0;
        for (auto& e : entries_) n += e.persistent;
        return n;
    }
    int listenerCount() const { return static_cast<int>(entries_.size()); }

    // A listener added or removed by a listener takes effect from the next Invoke. A listener
    // that throws stops the call, as the caller sees the exception.
    void Invoke(Args... args) const {
        if (entries_.empty()) return;
        std::vector<std::shared_ptr<const Listener>> calls;
        calls.reserve(entries_.size());
        for (auto& e : entries_) calls.push_back(e.fn);
        for (auto& fn : calls) (*fn)(args...);
    }

private:
    struct Entry {
        std::uint64_t id;
        bool persistent;
        std::shared_ptr<const Listener> fn;
    };
    ListenerId Add(Listener fn, bool persistent) {
        if (!fn) return {};
        std::uint64_t id = ++nextId_;
        entries_.push_back(Entry{id, persistent, std::make_shared<const Listener>(std::move(fn))});
        return ListenerId{id};
    }
    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 0;
};

}  // namespace engine
