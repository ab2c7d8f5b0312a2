/*
 * Gathers the hit boxes inside a capsule and strikes their actors in the order the query lists
 * them. Candidates pass the receiver, team and already-struck checks before the hit pipeline sees
 * them. The impact sound follows once the loop is done.
 */
#include "game/combat/bullets/melee/BulletMeleeSimple.h"

#include "game/actor/DamageReciever.h"
#include "game/core/GameConstants.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

void BulletMeleeSimple::Strike() {
    ResetHits();
    damageFactor = 1.0f;
    struckTargetCount = 0;
    engine::Transform& self = OwnTransform();
    const engine::Transform* a = capsuleStart.TryGet();
    const engine::Transform* b = capsuleEnd.TryGet();
    // A missing end falls back to the bullet's position, so with both missing the capsule shrinks
    // to a sphere around the bullet.
    const engine::Vector3 p0 = a ? a->position() : self.position();
    const engine::Vector3 p1 = b ? b->position() : self.position();
    engine::Physics::OverlapCapsule(p0, p1, capsuleRadius, overlapResults, GameConstants::HITBOXES_LAYERS);
    const engine::Vector3 origin = self.position();
    for (const engine::Ref<engine::Collider>& ref : overlapResults) {
        engine::Collider* c = ref.TryGet();
        if (!c) continue;
        currentCollider = c;
        DamageReciever* receiver = c->gameObject()->GetComponent<DamageReciever>();
        cachedReceiver = receiver;
        // A hit box without a receiver belongs to no one we can tell: skip it rather than strike
        // it under the previous target's id, which would spare that target.
        if (!receiver) continue;
        if (!receiver->IsHittableBy(ownerPlayerId, teamId)) continue;
        lastTargetActorId = receiver->GetActorId();
        // One actor can own several overlapping hit boxes, and this lets only the first of them
        // through. It comes before the optional ray, so when that ray finds nothing the actor's
        // other boxes are not tried.
        if (!RecordHitActor(lastTargetActorId)) continue;
        if (!pointFromClosestRay) {
            ++struckTargetCount;
            ProcessColliderHit(c, origin, origin, c->transform()->position(), damageFactor, false);
        } else {
            const engine::Vector3 toward = c->ClosestPoint(origin) - origin;
            if (engine::Physics::Raycast(origin, toward, sharedRayHit, kClosestRayLength,
                                         GameConstants::WALLS_HITBOXES_BARRIERS_LAYERS)) {
                ++struckTargetCount;
                ProcessColliderHit(c, origin, origin, sharedRayHit.point, damageFactor, false);
            }
        }
        // Only targets handed to the pipeline use up the limit. With maxTargets at 5, a target
        // whose ray found nothing leaves its place to a later one.
        if (struckTargetCount >= maxTargets) break;
    }
    PlayImpactSound();
}

VDR_DERIVED_COMPONENT(BulletMeleeSimple, BulletMelee, pointFromClosestRay, capsuleStart, capsuleEnd,
                      capsuleRadius, maxTargets);
VDR_FIELD_RANGE(BulletMeleeSimple, capsuleRadius, 0, 1000);
VDR_FIELD_RANGE(BulletMeleeSimple, maxTargets, 0, 1000);

}  // namespace VDR
