#include "game/combat/bullets/networked/BulletProjectileNetworked.h"

#include "game/combat/bullets/Barrier.h"
#include "game/combat/bullets/BulletNetworkAgent.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Collider.h"

namespace VDR {

void BulletProjectileNetworked::CacheComponents() {
    BulletProjectile::CacheComponents();
    networkAgent = GetComponent<BulletNetworkAgent>();
}

void BulletProjectileNetworked::OnLaunchedHook() {
    BulletProjectile::OnLaunchedHook();
    fallStep = 0;
    velocity = OwnTransform().forward() * speed;
    if (flightRefused_ || !(range > 0)) OnStoppedHook();
}

void BulletProjectileNetworked::FixedTick() {
    if (!isFlying) return;
    FlightStep();
    if (travelledDistance > range) OnStoppedHook();
}

void BulletProjectileNetworked::OnProjectileHit(Collider* other) {
    if (!other || Barrier::IsTeamBarrier(other, teamId)) return;
    const HitResult r =
        ProcessColliderHit(other, startPosition, startPosition, OwnTransform().position(), 1, true);
    if (r == HitResult::Ignored) return;
    hasHit = true;
    SpawnHitEffect(OwnTransform().position(), lastStep, r);
    OnStoppedHook();
}

void BulletProjectileNetworked::OnStoppedHook() {
    BulletProjectile::OnStoppedHook();
    // Every copy stops; the owner's removal takes it from every client.
    if (BulletNetworkAgent* agent = networkAgent.TryGet()) agent->NetworkDestroy();
}

void BulletProjectileNetworked::OnTriggerEnter(Collider* other) {
    if (TakesContacts()) OnProjectileHit(other);
}

VDR_DERIVED_COMPONENT(BulletProjectileNetworked, BulletProjectile);

}  // namespace VDR
