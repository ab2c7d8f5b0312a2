#pragma once
// The base of the three states that let the target go (knocked, retreat, revive): bound to the
// bot's own data and body, they drop the target on entry and think at once, so the first order
// goes out in the frame of entry. None rests or chooses a weapon.
#include "game/actor/ActorController.h"
#include "game/actor/ai/StateAi.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

class StateAiDisengaged : public StateAi {
public:
    engine::Ref<ActorData> ownData;

    void Init(ComponentFinder& finder) override;
    void OnEnter() override;
    void Tick() override {}
    void SlowThink() override {}
    void UpdateTarget() override {}
    void OnExit() override {}

protected:
    // The nearest actor nearer than `within` that `accept(actor, collider)` takes, of those whose
    // colliders overlap a sphere of `radius` around the bot; ties keep the earlier collider. A
    // lone collider is the bot's own. It walks the first shared collider buffer, so `accept` may
    // query only into another.
    template <class Accept>
    ActorData* NearestAround(float radius, float within, Accept&& accept);
};

template <class Accept>
ActorData* StateAiDisengaged::NearestAround(float radius, float within, Accept&& accept) {
    auto& buffer = GameUtils::colliderBuffer;
    const Vector3 ownPos = OwnPosition();
    const int n =
        engine::Physics::OverlapSphereNonAlloc(ownPos, radius, buffer, GameConstants::ACTORS_LAYERS);
    if (n < 2) return nullptr;
    ActorData* best = nullptr;
    for (int i = 0; i < n; ++i) {
        engine::Collider* collider = buffer[static_cast<size_t>(i)].TryGet();
        ActorData* a = ActorData::FindByCollider(collider);
        if (!a || !accept(*a, collider)) continue;
        const engine::Transform* t = ActorController::RootOf(*a);
        if (!t) continue;
        const float d = Vector3::Distance(ownPos, t->position());
        if (d < within) {
            within = d;
            best = a;
        }
    }
    return best;
}

}  // namespace VDR
