/*
 * Casts on the first tick after launch and spends the following ticks on show. Tick moves the
 * visual along the local forward axis and, apart from that, counts the trail's lifetime; the
 * lifetime alone decides when OnStoppedHook runs. The cast has to come before the trail, which is
 * laid to the length it returns.
 */
#include "game/combat/bullets/rays/BulletRaycastFakeProjectilePS.h"

#include "game/combat/bullets/rays/RibbonLayout.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

void BulletRaycastFakeProjectilePS::CacheComponents() {
    BulletRaycast::CacheComponents();
    engine::ParticleSystem* trail = trailParticleSystem.TryGet();
    // Without a trail system the lifetime is 0, and the object goes back on the tick after the
    // cast.
    trailLifetime = trail ? trail->main.startLifetime.constant() : 0;
    // A shot's trail reaches at most the ray's range.
    if (trail) trail->KeepRoom(RibbonLayout::Count(particlesPerMeter, range, RibbonLayout::kNoCap, 0));
}

void BulletRaycastFakeProjectilePS::EmitTrail(float length) {
    engine::ParticleSystem* trail = trailParticleSystem.TryGet();
    // The negated test also refuses a NaN length.
    if (!(length >= 0) || !trail) return;
    RibbonLayout::EmitAlong(*trail, length,
                            RibbonLayout::Count(particlesPerMeter, length, RibbonLayout::kNoCap, 0));
}

void BulletRaycastFakeProjectilePS::ShowProjectile(bool on) {
    if (engine::Transform* visual = fakeProjectile.TryGet()) visual->gameObject()->SetActive(on);
}

void BulletRaycastFakeProjectilePS::Tick() {
    switch (rayState) {
        // Both states cast at once, as nothing here needs a tick in between.
        case Launched:
        case ReadyToCast:
            projectileFlying = true;
            timeSinceCast = 0;
            ShowProjectile(true);
            projectileDistance = kProjectileStart;
            if (engine::Transform* visual = fakeProjectile.TryGet())
                visual->SetLocalPosition({0, 0, projectileDistance});
            rayLength = CastRay();
            // A ray of 30 with a bare end of 5 gets 25 units of trail; a ray no longer than the
            // bare end gets none.
            if (rayLength > particleLength) EmitTrail(rayLength - particleLength);
            rayState = Done;
            break;
        case Done: {
            const float dt = engine::Time::deltaTime();
            if (projectileFlying) {
                // Starting at 1 and moving 50 units a second, the visual reaches the end of a 26
                // unit ray after half a second and is hidden there.
                projectileDistance += dt * projectileSpeed;
                if (projectileDistance < rayLength) {
                    if (engine::Transform* visual = fakeProjectile.TryGet())
                        visual->SetLocalPosition({0, 0, projectileDistance});
                } else {
                    projectileFlying = false;
                    ShowProjectile(false);
                }
            }
            if (timeSinceCast < trailLifetime) {
                timeSinceCast += dt;
            } else {
                // Back in the pool, it leaves the update list.
                OnStoppedHook();
            }
            break;
        }
        default:
            break;
    }
}

VDR_DERIVED_COMPONENT(BulletRaycastFakeProjectilePS, BulletRaycast, fakeProjectile, trailParticleSystem,
                      particlesPerMeter, particleLength);
VDR_REQUIRED_REFS(BulletRaycastFakeProjectilePS, trailParticleSystem);
// A negative density or bare end would have no meaning for the trail, so both start at 0.
VDR_FIELD_RANGE(BulletRaycastFakeProjectilePS, particlesPerMeter, 0, 1000);
VDR_FIELD_RANGE(BulletRaycastFakeProjectilePS, particleLength, 0, 100);

}  // namespace VDR
