#pragma once
// A collider that stops shots and belongs to a team (of the bullet or actor it is part of). A
// team's own queries pass its barriers: they switch them off through a BarrierScope, which puts
// back exactly what it switched off when it ends, however it ends and however scopes nest.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"

namespace engine {
class Collider;
}

namespace VDR {

class Barrier : public engine::Behaviour {
public:
    engine::Ref<engine::Collider> barrierCollider;
    std::int32_t teamId = 0;

    // Switches off the colliders of the team's barriers (those that were on).
    static void DisableTeamBarriers(std::int32_t teamId);
    // Switches every registered barrier's collider on.
    static void EnableAllBarriers();
    static bool IsTeamBarrier(const engine::Collider* collider, std::int32_t teamId);

    static const std::vector<engine::Ref<Barrier>>& AllBarriers() { return barrierList_; }
    bool registered() const { return registered_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class BarrierScope;
    engine::Coroutine RegisterAfterFrame();
    void Register();
    void Unregister();

    bool registered_ = false;
    // Keyed by the collider's instance id, which is never reused.
    static inline std::unordered_map<int, std::int32_t> barrierTeams_;
    static inline std::vector<engine::Ref<Barrier>> barrierList_;
    // Colliders the open scopes switched off, innermost last.
    static inline std::vector<engine::Ref<engine::Collider>> switchedOff_;
    static inline const bool kResetRegistered = engine::Runtime::OnReset([] {
        barrierTeams_.clear();
        barrierList_.clear();
        switchedOff_.clear();
    });
};

// Switches the team's barriers off for its lifetime and back on at its end: only the colliders it
// switched off, so a barrier another scope (or anything else) turned off stays off.
class BarrierScope {
public:
    explicit BarrierScope(std::int32_t teamId);
    ~BarrierScope();
    BarrierScope(const BarrierScope&) = delete;
    BarrierScope& operator=(const BarrierScope&) = delete;

private:
    std::size_t mark_;
};

}  // namespace VDR
