/*
 * Moves a bullet in fixed steps and tracks whether it is flying. Launching sets the flight flags
 * and joins the fixed-step list; stopping and resetting both leave it, so a pooled copy is not
 * ticked. A derived form sets velocity at launch and calls FlightStep from its own tick.
 */
#include "game/combat/bullets/projectiles/BulletProjectile.h"

#include "game/core/SceneObjects.h"
#include "game/core/UpdateManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/system/Debug.h"

namespace VDR {

namespace {
constexpr float kGravity = 9.81f;
}

void BulletProjectile::CacheComponents() {
    Bullet::CacheComponents();
    cachedTransform = transform();
    ownCollider = GetComponent<engine::Collider>();
    gravity = gravityFactor * kGravity;
    // Written as a negated test so that a NaN speed is refused along with zero and negative ones.
    if (!(speed > 0)) {
        flightRefused_ = true;
        engine::Debug::LogAlways(engine::LogType::Error, "projectile '" + gameObject()->name() +
                                                             "': speed must be above 0; it will not fly");
    }
}

void BulletProjectile::JoinFixedList() {
    // The flag pairs each registration with one removal, so both methods can be called repeatedly.
    if (inFixedList_) return;
    UpdateManager::RegisterFixedTick(this);
    inFixedList_ = true;
}

void BulletProjectile::LeaveFixedList() {
    if (!inFixedList_) return;
    UpdateManager::UnregisterFixedTick(this);
    inFixedList_ = false;
}

void BulletProjectile::OnLaunchedHook() {
    Bullet::OnLaunchedHook();
    isFlying = true;
    hasHit = false;
    engine::Transform& own = OwnTransform();
    engine::Transform* root = SceneObjects::ProjectilesRoot();
    if (own.parent() != root) own.SetParent(root, true);
    JoinFixedList();
}

void BulletProjectile::OnStoppedHook() {
    Bullet::OnStoppedHook();
    LeaveFixedList();
    isFlying = false;
}

void BulletProjectile::ResetHitState() {
    Bullet::ResetHitState();
    LeaveFixedList();
    isFlying = false;
    travelledDistance = 0;
    if (engine::AudioSource* a = audioSource.TryGet()) a->Stop();
    StopAllCoroutines();
}

void BulletProjectile::FlightStep() {
    stepTime = engine::Time::fixedDeltaTime();
    if (gravityFactor > 0) {
        // The drop per step grows as falling speeds up: at 0.02 s and gravity 9.81 it is 0.003924
        // on the first step, 0.007848 on the second.
        fallStep += stepTime * (stepTime * gravity);
        lastStep = velocity * stepTime + Vector3::down * fallStep;
    } else {
        lastStep = velocity * stepTime;
    }
    engine::Transform& own = OwnTransform();
    own.SetPosition(own.position() + lastStep);
    // Distance counts speed alone, not the drop: speed 50 at 0.02 s adds 1 per step.
    travelledDistance += stepTime * speed;
}

VDR_DERIVED_COMPONENT(BulletProjectile, Bullet);

}  // namespace VDR
