#pragma once
// A widget event (a button's onClick, a slider's onValueChanged). Listeners come in two kinds:
// persistent ones, declared with the scene or template, and run-time ones added by code.
// RemoveAllListeners drops only the run-time ones. Invoke calls every listener present when it
// starts, in the order they were added, whatever their kind. A copy (a cloned widget) holds the
// persistent listeners only. Files declare listeners as methods named by VDR_METHODS (Methods.h).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Methods.h"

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

    UIEvent() = default;
    UIEvent(const UIEvent& o) { CopyPersistent(o); }
    UIEvent& operator=(const UIEvent& o) {
        if (this != &o) CopyPersistent(o);
        return *this;
    }
    UIEvent(UIEvent&&) noexcept = default;
    UIEvent& operator=(UIEvent&&) noexcept = default;

    ListenerId AddListener(Listener fn) { return Add(std::move(fn), false, nullptr); }
    // For the template and scene loader.
    ListenerId AddPersistentListener(Listener fn) { return Add(std::move(fn), true, nullptr); }
    // A method call a file declares; skipped once its target is destroyed.
    ListenerId AddPersistentCall(PersistentCall call) {
        return Add({}, true, std::make_shared<PersistentCall>(std::move(call)));
    }
    // The i-th declared call, null past the end.
    PersistentCall* persistentCall(size_t i) {
        for (auto& e : entries_)
            if (e.call && i-- == 0) return e.call.get();
        return nullptr;
    }
    void RemapPersistentCalls(const RefRemap& map) {
        for (auto& e : entries_)
            if (e.call) e.call->Remap(map);
    }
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
        std::shared_ptr<PersistentCall> call;  // a declared call, which `fn` runs
    };
    static std::shared_ptr<const Listener> CallOf(std::shared_ptr<PersistentCall> call) {
        return std::make_shared<const Listener>([call = std::move(call)](const Args&...) { call->Invoke(); });
    }
    ListenerId Add(Listener fn, bool persistent, std::shared_ptr<PersistentCall> call) {
        if (!fn && !call) return {};
        std::uint64_t id = ++nextId_;
        auto shared = call ? CallOf(call) : std::make_shared<const Listener>(std::move(fn));
        entries_.push_back(Entry{id, persistent, std::move(shared), std::move(call)});
        return ListenerId{id};
    }
    // A clone's declared calls are its own, so remapping them leaves the original's alone.
    void CopyPersistent(const UIEvent& o) {
        entries_.clear();
        for (const Entry& e : o.entries_) {
            if (!e.persistent) continue;
            if (e.call) {
                auto call = std::make_shared<PersistentCall>(*e.call);
                entries_.push_back(Entry{e.id, true, CallOf(call), call});
            } else {
                entries_.push_back(e);
            }
        }
        nextId_ = o.nextId_;
    }
    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 0;
};

// An event field: the listeners a file declares, as ReadPersistentCalls reads them.
template <class... Args>
struct FieldTraits<UIEvent<Args...>> {
    static void Read(const TemplateJson& j, UIEvent<Args...>& out, const FieldReader& r) {
        out = UIEvent<Args...>();
        detail::ReadPersistentCalls(
            j, r,
            [](void* event, size_t i) { return static_cast<UIEvent<Args...>*>(event)->persistentCall(i); },
            [&out](PersistentCall call) { out.AddPersistentCall(std::move(call)); });
    }
    static void Remap(UIEvent<Args...>& event, const RefRemap& map) { event.RemapPersistentCalls(map); }
};

}  // namespace engine
