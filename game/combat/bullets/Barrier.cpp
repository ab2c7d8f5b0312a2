/*
 * Keeps a static register of the enabled barriers: a list for switching colliders and a map from
 * collider to team for quick lookups. A barrier enters both a frame after it is enabled and leaves
 * them when disabled, so the static methods and BarrierScope don't reach it before that. Scopes
 * share one stack of switched-off colliders and must close in the reverse order of their opening.
 */
#include "game/combat/bullets/Barrier.h"

#include <algorithm>

#include "game/actor/ActorData.h"
#include "game/combat/bullets/Bullet.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

// Keeps no note of what it switched off; EnableAllBarriers is the way back, and that one switches
// on the barriers of all teams.
void Barrier::DisableTeamBarriers(std::int32_t team) {
    for (const auto& ref : barrierList_) {
        Barrier* b = ref.TryGet();
        if (!b || b->teamId != team) continue;
        if (engine::Collider* c = b->barrierCollider.TryGet()) c->SetEnabled(false);
    }
}

void Barrier::EnableAllBarriers() {
    for (const auto& ref : barrierList_)
        if (Barrier* b = ref.TryGet())
            if (engine::Collider* c = b->barrierCollider.TryGet()) c->SetEnabled(true);
}

bool Barrier::IsTeamBarrier(const engine::Collider* collider, std::int32_t team) {
    if (!collider) return false;
    auto it = barrierTeams_.find(collider->GetInstanceID());
    return it != barrierTeams_.end() && it->second == team;
}

void Barrier::OnEnable() {
    StartCoroutine(RegisterAfterFrame());
}

engine::Coroutine Barrier::RegisterAfterFrame() {
    // A spawned bullet is enabled before its Setup gives it a team. Registering at once would file
    // the barrier under the team the bullet had before.
    co_await engine::NextFrame{};
    Register();
}

void Barrier::Register() {
    if (const Bullet* bullet = GetComponentInParent<Bullet>())
        teamId = bullet->teamId;
    else if (const ActorData* actor = GetComponentInParent<ActorData>())
        teamId = actor->teamId;
    engine::Collider* c = barrierCollider.TryGet();
    if (!c) {
        engine::Debug::LogError("Barrier on '" + gameObject()->name() +
                                "' has no barrierCollider; not registered");
        return;
    }
    // An entry already there keeps its team; a new team is taken up because Unregister erases the
    // entry first.
    barrierTeams_.try_emplace(c->GetInstanceID(), teamId);
    if (std::find(barrierList_.begin(), barrierList_.end(), engine::Ref<Barrier>(this)) == barrierList_.end())
        barrierList_.emplace_back(this);
    registered_ = true;
}

void Barrier::Unregister() {
    if (engine::Collider* c = barrierCollider.TryGet()) barrierTeams_.erase(c->GetInstanceID());
    std::erase(barrierList_, engine::Ref<Barrier>(this));
    registered_ = false;
}

void Barrier::OnDisable() {
    // A barrier disabled within its first frame still has its registration pending, which would
    // otherwise put it on the list after it was taken off.
    StopAllCoroutines();
    Unregister();
}

// The mark is the stack's height at the opening. If an outer scope switched off two colliders, an
// inner one starts at 2 and restores only entries from index 2 up. An inner scope for the same
// team finds those colliders off and records none of them.
BarrierScope::BarrierScope(std::int32_t team) : mark_(Barrier::switchedOff_.size()) {
    for (const auto& ref : Barrier::barrierList_) {
        Barrier* b = ref.TryGet();
        if (!b || b->teamId != team) continue;
        engine::Collider* c = b->barrierCollider.TryGet();
        if (!c || !c->enabled()) continue;
        c->SetEnabled(false);
        Barrier::switchedOff_.emplace_back(c);
    }
}

BarrierScope::~BarrierScope() {
    auto& off = Barrier::switchedOff_;
    for (std::size_t i = off.size(); i > mark_; --i)
        if (engine::Collider* c = off[i - 1].TryGet()) c->SetEnabled(true);
    // A runtime reset may have emptied the stack while the scope was open; without the minimum,
    // resize would then grow it with empty references.
    off.resize(std::min(off.size(), mark_));
}

VDR_COMPONENT(Barrier, barrierCollider);

}  // namespace VDR
