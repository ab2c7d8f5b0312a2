/*
 * Moves the bullet forward while it is active, deals damage at intervals along a ray cast from
 * raycastOrigin, and glides the visual effect between projected points. ApplySpawnTimeOffset sets
 * the starting state that Tick builds on: the tick timer, the damage factor and an empty effect
 * segment. Damage and effect placement share sharedRayHit, so each takes its result out before the
 * next cast.
 */
#include "game/combat/bullets/area/BulletStaticWave.h"

#include <algorithm>

#include "game/actor/ActorData.h"
#include "game/actor/DamageReciever.h"
#include "game/combat/bullets/Barrier.h"
#include "game/core/GameConstants.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

std::string BulletStaticWave::ConfigProblem() const {
    if (std::string problem = BulletStatic::ConfigProblem(); !problem.empty()) return problem;
    if (!raycastOrigin) return "BulletStaticWave.raycastOrigin is not set";
    if (castEffectForwardInTime > 0 && !vfxOrigin) return "BulletStaticWave.vfxOrigin is not set";
    return {};
}

void BulletStaticWave::ApplySpawnTimeOffset(float elapsed, float activeTime) {
    // The base call comes first because activeTimeLeft is read below. With a speed of 10, an
    // activeTime of 2 and 1.5 s left, the wave starts 5 units further on.
    BulletStatic::ApplySpawnTimeOffset(elapsed, activeTime);
    tickTimer = 0;
    engine::Transform& own = OwnTransform();
    // Where the wave would be on the owner's client by now.
    own.SetPosition(own.position() + own.forward() * (speed * (activeTime - activeTimeLeft)));
    effectFrom = effectTo = own.position();
    // A zero-length segment makes the first active tick with a positive frame time open a real one
    // from here.
    effectSegmentDuration = 0;
    effectSegmentTimer = 0;
    tickDamageFactor = TickFactor(damageTickTime, activeTime);
}

void BulletStaticWave::OnLaunchedHook() {
    BulletStatic::OnLaunchedHook();
    EndIfRefused();
}

void BulletStaticWave::Tick() {
    Bullet::Tick();
    if (refused_) return;
    const float dt = engine::Time::deltaTime();
    // Warm-up may end in this call, and the wave then already moves in the same tick.
    AdvanceWarmUp();
    if (phase == Phase::Active) {
        engine::Transform& own = OwnTransform();
        own.SetPosition(own.position() + own.forward() * (speed * dt));
        tickTimer += dt;
        effectSegmentTimer += dt;
        if (PeriodPassed(tickTimer, damageTickTime)) DamageTick();
        if (castEffectForwardInTime > 0) PlaceEffect();
        EnterFadeOutWhenDue();
    }
    FadeSound(audioFadeSpeed);
    CountDown(dt);
}

void BulletStaticWave::PlaceEffect() {
    if (effectSegmentTimer > effectSegmentDuration) {
        // The life left beyond the particles' share is the active time still to run.
        const float activeLeft = lifetimeLeft - particlesLifetime;
        float leadSpeed = speed * kLeadFactor;
        effectSegmentDuration = castEffectForwardInTime;
        // A full segment aims 1.75 times the wave's travel ahead: at speed 10 and 2 s that is 35
        // units, while the wave covers 20. The next one starts at 35 and aims at 20 + 35 = 55, so
        // the lead stays near 15. The last segment is cut to the active time left and aims at
        // plain speed, which lets the wave catch up as its active phase ends.
        if (castEffectForwardInTime > activeLeft) {
            effectSegmentDuration = activeLeft;
            leadSpeed = speed;
        }
        effectSegmentTimer = 0;
        // Starting where the last segment ended keeps the effect from jumping.
        effectFrom = effectTo;
        if (effectSegmentDuration > 0)
            effectTo = ProjectAlongRay(raycastOrigin->position() +
                                       OwnTransform().forward() * (leadSpeed * effectSegmentDuration));
    }
    const float s =
        effectSegmentDuration > 0 ? std::clamp(effectSegmentTimer / effectSegmentDuration, 0.0f, 1.0f) : 0.0f;
    if (engine::Transform* vfx = vfxOrigin.TryGet()) vfx->SetPosition(Vector3::Lerp(effectFrom, effectTo, s));
}

engine::Vector3 BulletStaticWave::ProjectAlongRay(const Vector3& point) {
    const Vector3 axis = raycastOrigin->forward();
    if (engine::Physics::Raycast(point, axis, sharedRayHit, kRayLength, GameConstants::WALLS_LAYERS))
        return sharedRayHit.point;
    // With no wall within reach, the far end of the ray serves as the target.
    return point + axis * kRayLength;
}

void BulletStaticWave::DamageTick() {
    const Vector3 origin = raycastOrigin->position();
    bool hit = false;
    {
        // The scope covers just the ray and closes before damage is applied.
        BarrierScope ownBarriersOff(teamId);
        hit = engine::Physics::Raycast(origin, raycastOrigin->forward(), sharedRayHit, kRayLength,
                                       GameConstants::WALLS_BARRIERS_LAYERS);
    }
    // Without a surface within kRayLength the capsule has no far end, so this tick deals no
    // damage.
    if (!hit) return;
    rayHitPoint = sharedRayHit.point;
    hitCount = query_.Capsule(rayHitPoint, origin, damageRadius, GameConstants::ACTORS_LAYERS);
    for (int i = 0; i < hitCount; ++i) {
        ActorData* actor = ActorData::FindByCollider(query_[i]);
        DamageReciever* receiver = actor ? actor->damageReceiver.TryGet() : nullptr;
        if (!receiver) continue;
        const Vector3 p = receiver->transform()->position();
        // Both vectors point from the ray's hit point towards the receiver.
        ApplyDamage(*receiver, tickDamageFactor, p, p - rayHitPoint, p - rayHitPoint);
    }
}

VDR_DERIVED_COMPONENT(BulletStaticWave, BulletStatic, raycastOrigin, vfxOrigin, damageTickTime, damageRadius,
                      castEffectForwardInTime, audioFadeSpeed);
VDR_FIELD_RANGE(BulletStaticWave, damageTickTime, 0.001, 3600);
VDR_FIELD_RANGE(BulletStaticWave, damageRadius, 0, 1000);
VDR_FIELD_RANGE(BulletStaticWave, castEffectForwardInTime, 0, 3600);
VDR_FIELD_RANGE(BulletStaticWave, audioFadeSpeed, 0, 1000);

}  // namespace VDR
