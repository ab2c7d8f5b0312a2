#pragma once
// The central loop: one component receives the engine's frame and physics-step calls and ticks
// every registered client, newest first. Lives across scene loads; created on first use.
#include <string_view>
#include <vector>

#include "game/core/IUpdatable.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace VDR {

class UpdateManager : public engine::Behaviour {
public:
    static constexpr std::string_view kTemplateName = "UpdateManager";
    static constexpr std::string_view kFullName = "VDR.UpdateManager";

    // The live manager, else one found in the loaded scenes, else a new one.
    static UpdateManager* Instance();

    // Registering needs engine objects (components): the list holds guarded handles.
    static void RegisterUpdate(IUpdatable* client);
    static void UnregisterUpdate(IUpdatable* client);
    static void RegisterFixedTick(IFixedUpdatable* client);
    static void UnregisterFixedTick(IFixedUpdatable* client);

    int updateListCount() const { return updateList_.count(); }
    int fixedUpdateListCount() const { return fixedUpdateList_.count(); }

    void Update() override;
    void FixedUpdate() override;

private:
    // Entries removed during a walk are only marked, and the list is compacted when the walk ends,
    // so a removal never shifts the walk onto an entry twice or past the end.
    template <class Client>
    class TickList {
    public:
        void Add(Client* client);
        void Remove(Client* client);
        template <class Tick>
        void Walk(Tick tick);
        int count() const { return static_cast<int>(entries_.size()) - removed_; }

    private:
        struct Entry {
            engine::Ref<engine::Object> guard;  // unassigned: an empty entry
            Client* client = nullptr;
            bool removed = false;
        };
        void Compact();

        std::vector<Entry> entries_;
        int removed_ = 0;
        int walking_ = 0;
    };

    static UpdateManager* Live();

    TickList<IUpdatable> updateList_;
    TickList<IFixedUpdatable> fixedUpdateList_;
};

}  // namespace VDR
