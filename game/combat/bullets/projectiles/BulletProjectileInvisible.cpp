/*
 * Flies a projectile along its launch direction, optionally growing it, and damages what it
 * touches until it has used up its targets, is blocked or outruns its range. Launching sets
 * velocity and clears the counters that FixedTick and the contact handlers rely on. Trigger and
 * collision contacts meet in OnProjectileHit, and the endings go through End, which stops the
 * flight and recycles the object.
 */
#include "game/combat/bullets/projectiles/BulletProjectileInvisible.h"

#include "game/combat/bullets/Barrier.h"
#include "game/combat/weapons/BallisticsManager.h"
#include "game/core/GameConstants.h"
#include "game/core/ObjectPoolExtensions.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Collision.h"

namespace VDR {

void BulletProjectileInvisible::OnLaunchedHook() {
    BulletProjectile::OnLaunchedHook();
    // The base reset does not clear the drop, so without this a reused copy would start out
    // falling at its last flight's rate.
    fallStep = 0;
    passedTargetCount = 0;
    engine::Transform& own = OwnTransform();
    velocity = own.forward() * speed;
    own.SetLocalScale(Vector3::one);
    // The range must be above 0 because later steps divide by it.
    if (flightRefused_ || !(range > 0)) {
        End();
        return;
    }
    // Warned here, with this shot's team and range (before Setup they are the last shot's).
    WarnAlongLine();
}

void BulletProjectileInvisible::FixedTick() {
    if (!isFlying) return;
    FlightStep();
    if (endScale > 1)
        OwnTransform().SetLocalScale(Vector3::one * ((endScale - 1) * travelledDistance / range + 1));
    if (travelledDistance > range) OnStoppedHook();
}

void BulletProjectileInvisible::OnProjectileHit(Collider* other) {
    if (!other || Barrier::IsTeamBarrier(other, teamId)) return;
    if ((GameConstants::WALLS_LAYERS & (1 << other->gameObject()->layer())) != 0) return;
    hitCoefficient = BallisticsManager::GetInstance()
                         ->GetBallisticsCurve(ballisticsId)
                         .Evaluate(travelledDistance / range);
    const HitResult result =
        ProcessColliderHit(other, startPosition, startPosition, OwnTransform().position(), 1, true);
    lastHitResult = result;
    switch (result) {
        case HitResult::NoReceiver:
        case HitResult::Blocked:
            End();
            break;
        case HitResult::Damaged:
        case HitResult::Friendly:
            // Friendly targets count too. With a limit of 2 the first target is passed and the
            // second ends the flight.
            if (++passedTargetCount >= maxPassThroughObjectsNum) End();
            break;
        case HitResult::Ignored:
            break;
    }
}

void BulletProjectileInvisible::OnStoppedHook() {
    End();
}

void BulletProjectileInvisible::End() {
    const bool wasFlying = isFlying;
    // The qualified call matters: a virtual one would come back through OnStoppedHook into End
    // without end.
    BulletProjectile::OnStoppedHook();
    // wasFlying was read before the base hook cleared isFlying. A bullet neither flying nor active
    // is not recycled again.
    if (wasFlying || gameObject()->activeSelf()) ObjectPoolExtensions::Recycle(gameObject());
}

void BulletProjectileInvisible::OnColliderRelay(Collider* other) {
    if (!isFlying || (other && Barrier::IsTeamBarrier(other, teamId))) return;
    End();
}

void BulletProjectileInvisible::OnTriggerEnter(Collider* other) {
    if (TakesContacts()) OnProjectileHit(other);
}

void BulletProjectileInvisible::OnCollisionEnter(const engine::Collision& collision) {
    if (TakesContacts()) OnProjectileHit(collision.collider);
}

VDR_DERIVED_COMPONENT(BulletProjectileInvisible, BulletProjectile, maxPassThroughObjectsNum, hitDamageReduce,
                      endScale);
VDR_FIELD_RANGE(BulletProjectileInvisible, maxPassThroughObjectsNum, 0, 1000);
VDR_FIELD_RANGE(BulletProjectileInvisible, hitDamageReduce, 0, 1);
VDR_FIELD_RANGE(BulletProjectileInvisible, endScale, 0, 1000);

}  // namespace VDR
