// The bullet's hit pipeline: a collider becomes a hit on its target's receiver, and an
// explosion hits every actor in sight inside its sphere.
#include <algorithm>
#include <cmath>

#include "game/actor/ActorData.h"
#include "game/actor/DamageReciever.h"
#include "game/combat/bullets/Barrier.h"
#include "game/combat/bullets/Bullet.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/core/ObjectPoolExtensions.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

namespace {
// How far short of an actor's position a wall may be met and still not hide it. With the actor 4
// away, a wall met at 3.97 leaves it in sight and one met at 3.5 hides it.
constexpr float kSightTolerance = 0.05f;
}  // namespace

bool Bullet::HasHitActor(std::int32_t actorId) const {
    return std::find(hitActorIds.begin(), hitActorIds.end(), actorId) != hitActorIds.end();
}

// Check and insert are one step, so the list holds no id twice and a caller can decide by the
// result alone.
bool Bullet::RecordHitActor(std::int32_t actorId) {
    if (HasHitActor(actorId)) return false;
    hitActorIds.push_back(actorId);
    return true;
}

// Finds the receiver on the collider and hands it to ApplyDamage with two separate vectors: the
// push follows the last stretch of flight, from previousPosition to hitPoint, while the hit's
// direction runs from origin to hitPoint. A null collider, or one without a receiver, gives
// NoReceiver.
HitResult Bullet::ProcessColliderHit(Collider* collider, const Vector3& origin,
                                     const Vector3& previousPosition, const Vector3& hitPoint,
                                     float coefficient, bool oncePerTarget) {
    // GetComponent runs again only when the collider or the team changes, so a bullet that keeps
    // touching one collider pays for one lookup.
    if (!cacheValid || cachedCollider != collider || cachedTeamId != teamId) {
        cacheValid = true;
        cachedTeamId = teamId;
        cachedCollider = collider;
        cachedTargetTransform = collider ? collider->transform() : nullptr;
        cachedReceiver = collider ? collider->GetComponent<DamageReciever>() : nullptr;
    }
    // A receiver destroyed since the lookup comes back as null here and counts as none.
    DamageReciever* receiver = cachedReceiver.TryGet();
    if (oncePerTarget && receiver) {
        const std::int32_t id = receiver->GetActorId();
        // The id is recorded before damage is tried, so a target whose hit ApplyDamage then
        // ignores is still used up for this shot.
        if (!RecordHitActor(id)) return HitResult::Ignored;
    }
    // Set even when nothing receives the hit. A force of 10 with a coefficient of 0.3 gives a push
    // of length 3.
    lastHitForce = (hitPoint - previousPosition).normalized() * force * coefficient;
    if (!receiver) return HitResult::NoReceiver;
    const Vector3 direction = (hitPoint - origin).normalized();
    return ApplyDamage(*receiver, coefficient, hitPoint, lastHitForce, direction);
}

HitResult Bullet::ApplyDamage(DamageReciever& receiver, float coefficient, const Vector3& hitPoint,
                              const Vector3& forceVector, const Vector3& direction) {
    // With applyDamageToTarget off the receiver still gets the hit, its impulse and its effects,
    // but for zero damage.
    const float c = applyDamageToTarget ? coefficient : 0.0f;
    // The owner is passed over before anything is sent, so lastHitResult keeps the value of the
    // hit before.
    if (!applyDamageToSameActorId && receiver.GetActorId() == ownerActorId) return HitResult::Ignored;
    lastHitResult = receiver.ApplyDamage(Hit{.attackerActorId = ownerActorId,
                                             .attackerPlayerId = ownerPlayerId,
                                             .attackerTeamId = teamId,
                                             .weaponTypeId = weaponTypeId,
                                             .weaponId = weaponId,
                                             .damageType = damageType,
                                             .damage = c * effectiveDamage,
                                             .ignoreReceiverCoefficient = ignoreDamageRecieverCoeff,
                                             .point = hitPoint,
                                             .impulse = forceVector,
                                             .direction = direction,
                                             .effects = &effects});
    // The receiver has already been given the hit at this point: the caller is told Ignored and
    // OnHitApplied is skipped, while lastHitResult stays Friendly.
    if (lastHitResult == HitResult::Friendly && ignoreFriendlyColliders) return HitResult::Ignored;
    OnHitApplied(lastHitResult);
    return lastHitResult;
}

// The collider struck directly is hit first, with coefficient 1, and its actor recorded, so the
// sweep over the sphere passes it by.
void Bullet::Explode(Collider* directCollider, Vector3 center, const Quaternion& rotation, float radius,
                     bool useFalloff, float falloffExponent, bool stopAfter) {
    // A list left from the previous explosion would re-hit its actors.
    areaActors.clear();
    hitActorIds.clear();
    engine::Transform& own = OwnTransform();
    if (directCollider) {
        if (const DamageReciever* r = directCollider->GetComponent<DamageReciever>()) {
            RecordHitActor(r->GetActorId());
            Vector3 from = own.position();
            // A centre on top of the bullet would leave no direction for the hit, so the start
            // steps back along the bullet's forward axis.
            if (Vector3::Distance(from, center) < 0.01f) from = center - own.forward();
            ProcessColliderHit(directCollider, from, from, center, 1, false);
        }
    }
    // A centre at the world origin counts as not given and becomes the bullet's own position.
    if (center.magnitude() < 0.001f) center = own.position();
    if (hitEffect) ObjectPoolExtensions::Spawn(PoolTemplate(hitEffect), center, rotation);

    auto& buffer = GameUtils::colliderBuffer;
    const int found =
        engine::Physics::OverlapSphereNonAlloc(center, radius, buffer, GameConstants::ACTORS_LAYERS);
    // Actors are gathered before any is hit, so the loop below no longer needs the shared buffer.
    // An actor with several colliders may be listed more than once; RecordHitActor drops the
    // repeats.
    for (int i = 0; i < found; ++i)
        if (ActorData* a = ActorData::FindByCollider(buffer[static_cast<size_t>(i)].TryGet()))
            areaActors.emplace_back(a);
    if (found > 0) {
        BarrierScope ownBarriersOff(teamId);
        for (const auto& ref : areaActors) {
            ActorData* actor = ref.TryGet();
            if (!actor) continue;
            const Vector3 position = actor->transform()->position();
            const Vector3 toActor = position - center;
            const float distance = toActor.magnitude();
            // The ray ends at the actor's feet, on the floor it stands on: only what it meets
            // clearly before them hides the actor.
            const bool blocked = engine::Physics::Raycast(center, toActor, sharedRayHit, radius,
                                                          GameConstants::WALLS_BARRIERS_LAYERS) &&
                                 sharedRayHit.distance < distance - kSightTolerance;
            if (blocked) continue;
            // Measured to about the actor's edge, not its middle. Distance 4, a z size of 1 and
            // radius 5 give d = 3.5 and k = 0.3, which an exponent of 2 turns into 0.09. A d under
            // 1 counts as 0, for the full factor.
            float d = distance - actor->colliderBounds.size().z * 0.5f;
            if (!RecordHitActor(actor->actorId)) continue;
            if (d < 1) d = 0;
            float k = useFalloff && radius > 0 ? 1.0f - d / radius : 1.0f;
            // Beyond the radius the factor would go negative (a heal, or NaN under a power).
            k = std::max(k, 0.0f);
            if (falloffExponent > 0) k = std::pow(k, falloffExponent);
            DamageReciever* main = actor->damageReceiver.TryGet();
            Collider* mainCollider = main ? main->GetCollider() : nullptr;
            if (!mainCollider) continue;
            // The once-per-target check stays off because the id was recorded just above; with it
            // on, this call would return Ignored.
            ProcessColliderHit(mainCollider, center, center, position, k, false);
        }
    }
    if (stopAfter) OnStoppedHook();
}

}  // namespace VDR
