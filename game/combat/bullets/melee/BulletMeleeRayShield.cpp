/*
 * Casts a fixed set of rays within a single call and resolves them one after another. Targets go
 * through the hit pipeline, while other surfaces only get an effect. The struck targets and the
 * last surface seen are cleared at the start, so strikes do not influence each other.
 */
#include "game/combat/bullets/melee/BulletMeleeRayShield.h"

#include "game/actor/DamageReciever.h"
#include "game/combat/bullets/Barrier.h"
#include "game/core/GameConstants.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

void BulletMeleeRayShield::Strike() {
    BulletMelee::Strike();
    // The own team's barriers let the rays through until the scope ends, also on a throw.
    BarrierScope barriers(teamId);
    cachedCollider.Reset();
    const engine::Vector3 origin = OwnTransform().position();
    for (const engine::Ref<engine::Transform>& ref : rayTransforms) {
        const engine::Transform* ray = ref.TryGet();
        if (!ray) continue;
        // The transform supplies only the direction here, as the ray starts at the bullet. Its own
        // position is used later as the source of the hit.
        const engine::Vector3 direction = ray->forward();
        if (!engine::Physics::Raycast(origin, direction, sharedRayHit, range,
                                      GameConstants::WALLS_HITBOXES_BARRIERS_LAYERS))
            continue;
        engine::Collider* c = sharedRayHit.collider.TryGet();
        if (!c) continue;
        currentCollider = c;
        DamageReciever* receiver = c->gameObject()->GetComponent<DamageReciever>();
        cachedReceiver = receiver;
        if (receiver) {
            // A team-mate of another player ends the ray without a hit.
            if (!receiver->IsHittableBy(ownerPlayerId, teamId)) continue;
            lastTargetActorId = receiver->GetActorId();
            if (!RecordHitActor(lastTargetActorId)) continue;
            const engine::Vector3 from = ray->position();
            const engine::Vector3 point = sharedRayHit.point;
            if (ProcessColliderHit(c, from, from, point, 1.0f, false) != HitResult::Ignored)
                SpawnHitEffect(point, direction, HitResult::Damaged);
            continue;
        }
        // Compares with the last surface only, so rays meeting walls A, B and A show three
        // effects. A target struck in between does not reset it.
        if (cachedCollider == c) continue;
        cachedCollider = c;
        // A wall at distance 2 shows its effect 1.6 from the bullet.
        const engine::Vector3 effectPoint = origin + (sharedRayHit.point - origin).normalized() *
                                                         (sharedRayHit.distance - kWallEffectSetback);
        SpawnHitEffect(effectPoint, direction, HitResult::Damaged);
    }
}

VDR_DERIVED_COMPONENT(BulletMeleeRayShield, BulletMelee, rayTransforms);

}  // namespace VDR
