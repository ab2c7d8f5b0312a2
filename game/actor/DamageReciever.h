#pragma once
// One hit volume of a character. Bullets and effects hand it their hit; it decides from the
// attacker's player and team whether the hit applies, scales it by its own multiplier and passes
// it to the character's stats manager.
#include "game/actor/Hit.h"
#include "game/core/ActorEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Vector3.h"

namespace engine {
class Collider;
}

namespace VDR {

class ActorData;
class ActorStatsManager;
class ComponentFinder;

class DamageReciever : public engine::Component {
public:
    float damageMultiplier = 1;

    void Initialize(ComponentFinder& finder);

    HitResult ApplyDamage(const Hit& hit);

    int GetActorId() const;
    // The owner's own player may always hit it; enemies may.
    bool IsHittableBy(int attackerPlayerId, int attackerTeamId) const;
    HitResult GetTeamHitCode(int teamId, float damage) const;
    engine::Collider* GetCollider() const { return hitCollider_.TryGet(); }
    engine::Transform* GetTransform() const { return ownTransform_.TryGet(); }
    bool LastHitBlocked() const { return lastHitBlocked_; }

    // True for a hit from the owner itself, or from its own player when that is a real player:
    // bots and enemies share one player id, so between them only the actor id tells.
    static bool IsOwnHit(const ActorData& owner, int attackerPlayerId, int attackerActorId);

private:
    engine::Ref<engine::Collider> hitCollider_;
    engine::Ref<ActorData> actorData_;
    engine::Ref<ActorStatsManager> statsManager_;
    engine::Ref<engine::Transform> ownTransform_;
    bool lastHitBlocked_ = false;
};

}  // namespace VDR
