/*
 * Fits a set of particle systems to a capsule and lets their particles die out before the object
 * is recycled. Fitting also records the longest particle lifetime, which Release uses as its
 * countdown, so it should come before the release. The pending flag ties the rest together:
 * playing again cancels the countdown, and disabling the object completes it at once.
 */
#include "game/scene/VisualEffectItem.h"

#include <algorithm>
#include <cmath>

#include "game/core/ObjectPoolExtensions.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/CapsuleCollider.h"

namespace VDR {

void VisualEffectItem::Attach(engine::Transform* /*parent*/, engine::CapsuleCollider* collider) {
    if (collider) FitToCollider(*collider);
}

void VisualEffectItem::FitToCollider(const engine::CapsuleCollider& collider) {
    const float radius = collider.radius();
    for (const WeaponVfxElement& e : weaponVfxElements) {
        engine::ParticleSystem* ps = e.vfxParticleSystem.TryGet();
        if (!ps) continue;
        // With height 2, radius 0.5 and the radius added, the length is 3, so the shape is placed
        // at z = -1.5 and a density of 10 emits 30 particles per second.
        const float length = collider.height() + (e.addCapsuleRadiusToLenght ? 2 * radius : 0);
        ps->shape.position = engine::Vector3(0, 0, -0.5f * length);
        ps->shape.length = length;
        // When the particles themselves are as wide as the capsule, the shape shrinks to a line so
        // the radius does not count twice.
        ps->shape.radius = e.radiusIsParticlesSize ? 0 : radius;
        // Grows only: lifetimes of 0.5 and 2 leave 2, and a later fit with shorter ones does not
        // lower it.
        maxParticleLifetime = std::max(maxParticleLifetime, ps->main.startLifetime.constant());
        ps->emission.rateOverTime = engine::MinMaxCurve(std::trunc(length * e.particlesEmissionDensity));
        if (e.radiusIsParticlesSize) {
            const float size = 2 * radius * e.radiusToSizeMultiplier;
            // Separate axes take the width in X and Y; Z keeps its own size.
            if (ps->main.startSize3D) {
                ps->main.startSizeX = engine::MinMaxCurve(size);
                ps->main.startSizeY = engine::MinMaxCurve(size);
            } else {
                ps->main.startSize = engine::MinMaxCurve(size);
            }
        }
    }
}

void VisualEffectItem::SetPlaying(bool playing) {
    if (!playing) return StopSystems();
    for (const WeaponVfxElement& e : weaponVfxElements)
        if (engine::ParticleSystem* ps = e.vfxParticleSystem.TryGet()) ps->Play(true);
    if (releasePending) {
        StopCoroutine(releaseRoutine_);
        releasePending = false;
    }
}

void VisualEffectItem::StopSystems() {
    for (const WeaponVfxElement& e : weaponVfxElements)
        if (engine::ParticleSystem* ps = e.vfxParticleSystem.TryGet())
            ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
}

void VisualEffectItem::Release() {
    // An inactive object cannot run the countdown, so it is recycled at once.
    if (destroyInstantly || !gameObject()->activeInHierarchy()) {
        ObjectPoolExtensions::Recycle(gameObject());
        return;
    }
    StopSystems();
    // A repeated release does not restart the countdown.
    if (releasePending) return;
    releaseCountdown = maxParticleLifetime;
    releaseRoutine_ = StartCoroutine(RecycleAfterCountdown());
}

engine::Coroutine VisualEffectItem::RecycleAfterCountdown() {
    releasePending = true;
    while (releaseCountdown > 0) {
        releaseCountdown -= engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    // Cleared before recycling: if that disables the object, OnDisable would otherwise see a
    // pending release and recycle it again.
    releasePending = false;
    ObjectPoolExtensions::Recycle(gameObject());
}

void VisualEffectItem::OnDisable() {
    // Disabling ends the countdown routine, so a release still pending has to be finished here or
    // the object would not return to its pool.
    StopAllCoroutines();
    if (!releasePending) return;
    releasePending = false;
    ObjectPoolExtensions::Recycle(gameObject());
}

VDR_COMPONENT(VisualEffectItem, weaponVfxElements, destroyInstantly);
VDR_FIELD_RANGE(WeaponVfxElement, particlesEmissionDensity, 0, 10000);
VDR_FIELD_RANGE(WeaponVfxElement, radiusToSizeMultiplier, 0, 100);

}  // namespace VDR
