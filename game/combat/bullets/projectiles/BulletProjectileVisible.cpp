/*
 * Flies a rendered projectile in fixed steps until a contact counts or its range is used up.
 * CacheComponents records the template's pivot rotation and trail alphas, which later launches and
 * hits put back, since one pooled object serves many shots. ApplySpawnTimeOffset only counts lost
 * steps and has to run before OnLaunchedHook, which uses them up. The three contact callbacks lead
 * to OnProjectileHit; it and FixedTick both end the flight through OnStoppedHook. From there the
 * object goes straight to Recycle, or WaitAndRecycle keeps it out for a while first.
 */
#include "game/combat/bullets/projectiles/BulletProjectileVisible.h"

#include <cmath>

#include "game/combat/bullets/Barrier.h"
#include "game/combat/weapons/BallisticsManager.h"
#include "game/core/ObjectPoolExtensions.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Collision.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/TrailRenderer.h"

namespace VDR {

// Without a live renderer both arguments are dropped. The mesh needs a MeshFilter on the
// renderer's object, but the material is set either way.
void BulletProjectileVisible::SetAppearance(std::shared_ptr<engine::Mesh> mesh,
                                            std::shared_ptr<engine::Material> material) {
    engine::Renderer* r = myRenderer.TryGet();
    if (!r) return;
    if (auto* filter = r->GetComponent<engine::MeshFilter>()) filter->SetMesh(std::move(mesh));
    r->SetMaterial(std::move(material));
}

void BulletProjectileVisible::CacheComponents() {
    BulletProjectile::CacheComponents();
    if (engine::Transform* c = rotationCenter.TryGet())
        spinPivot = c;
    else if (engine::Renderer* r = myRenderer.TryGet())
        spinPivot = r->transform();
    // Kept so that a hit can undo the spin that FixedTick adds to the pivot.
    if (engine::Transform* p = spinPivot.TryGet()) pivotStartRotation = p->localRotation();
    isSpinning = projectileRotationSpeed.magnitude() > 0.001f;
    engine::TrailRenderer* trail = myTrailRenderer.TryGet();
    if (!trail) {
        // With no trail there is nothing to wait for: zero overrides the configured wait and makes
        // OnStoppedHook recycle at once.
        maxWaitBeforeDestroyTime = 0;
        return;
    }
    if (recycleImmediatelyAfterHit) return;
    if (maxTrailFadeTime > 0) {
        // The trail's points live twice as long as the fade, so they do not run out while the
        // alphas are still falling. A fade time of 0.5 gives a trail time of 1 second.
        trail->time = 2 * maxTrailFadeTime;
        const auto& keys = trail->colorGradient.alphaKeys();
        alphaKeyCount = static_cast<std::int32_t>(keys.size());
        initialAlphas.clear();
        for (const auto& k : keys) initialAlphas.push_back(k.alpha);
    }
    // A wait below 0.1 counts as not configured and takes the trail's own time: 1 second in the
    // case of a 0.5 second fade.
    if (maxWaitBeforeDestroyTime < 0.1f) maxWaitBeforeDestroyTime = trail->time;
}

// Turns the lost time into whole fixed steps and drops the remainder: 0.13 seconds at a step of
// 0.02 is 6.5, so 6 steps. The negated comparison also turns away NaN, and the finite check turns
// away infinity.
void BulletProjectileVisible::ApplySpawnTimeOffset(float elapsed, float /*lifetime*/) {
    // The catch-up and the warning wait for Setup: before it, range and team are the last shot's.
    catchUpSteps = 0;
    spent_ = false;
    if (!(elapsed >= 0.001f) || !std::isfinite(elapsed)) return;
    const float step = engine::Time::fixedDeltaTime();
    const double steps = std::floor(static_cast<double>(elapsed) / step);
    // The cap comes before the cast because converting a double too large for the integer type is
    // undefined.
    catchUpSteps = steps > 1e6 ? 1000000 : static_cast<std::int32_t>(steps);
}

void BulletProjectileVisible::OnLaunchedHook() {
    BulletProjectile::OnLaunchedHook();
    lingering_ = false;
    if (engine::Renderer* r = myRenderer.TryGet()) r->SetEnabled(true);
    // Turns back on what WaitAndRecycle switched off for the previous shot; that coroutine runs
    // under this same condition.
    if (maxWaitBeforeDestroyTime > 0) {
        if (engine::ParticleSystem* ps = myParticleSystem.TryGet()) ps->emission.enabled = true;
        if (Collider* c = ownCollider.TryGet()) c->SetEnabled(true);
    }
    if (engine::TrailRenderer* trail = myTrailRenderer.TryGet()) {
        // Drops the points of the previous flight, which would otherwise be joined to the new
        // launch position by a streak.
        trail->Clear();
        trail->emitting = true;
        if (maxTrailFadeTime > 0) {
            // The last fade left scaled alphas in the trail's gradient. The recorded ones go back
            // in, and trailGradient and fadeAlphaKeys stay filled as the working copies that
            // WaitAndRecycle scales.
            trailGradient = trail->colorGradient;
            fadeAlphaKeys = trailGradient.alphaKeys();
            for (size_t i = 0; i < fadeAlphaKeys.size() && i < initialAlphas.size(); ++i)
                fadeAlphaKeys[i].alpha = initialAlphas[i];
            trailGradient.SetKeys(trailGradient.colorKeys(), fadeAlphaKeys);
            trail->colorGradient = trailGradient;
        }
    }
    fallStep = 0;
    rewarnTimer = 0;
    attachTarget = nullptr;
    engine::Transform& own = OwnTransform();
    // Written as a negation so that a NaN range is refused too. A flight that goes on has a
    // positive range, which OnProjectileHit divides by.
    if (flightRefused_ || !(range > 0)) {
        spent_ = true;
    } else if (catchUpSteps > 0) {
        // Make up the lost flight step by step, as far as the range: a shot older than its
        // flight is spent.
        stepTime = engine::Time::fixedDeltaTime();
        // For example, 6 steps of 0.02 seconds at speed 50 make 6 units: past a range of 5 the
        // shot is spent, within a range of 40 it flies on.
        const double flown = static_cast<double>(catchUpSteps) * stepTime * speed;
        if (flown + travelledDistance > range) {
            spent_ = true;
        } else {
            catchUpGravityStep = Vector3::down * (gravity * stepTime * stepTime);
            catchUpStep = own.forward() * (speed * stepTime);
            catchUpOffset = catchUpPreviousOffset = catchUpVelocity = Vector3::zero;
            // The step grows by one gravity step before it is added, so after three rounds the
            // offset holds three forward steps and 1 + 2 + 3 = 6 gravity steps.
            for (std::int32_t i = 0; i < catchUpSteps; ++i) {
                catchUpPreviousOffset = catchUpOffset;
                catchUpStep = catchUpStep + catchUpGravityStep;
                catchUpOffset = catchUpOffset + catchUpStep;
                travelledDistance += stepTime * speed;
            }
            // The last step alone gives the direction of flight, so it is taken before the offset
            // is set back to the previous one.
            catchUpVelocity = (catchUpOffset - catchUpPreviousOffset) / stepTime;
            catchUpOffset = catchUpPreviousOffset;
            // The projectile jumps ahead only when the way there is clear. Otherwise it stays at
            // its launch point and flies from there, so it can still meet what stands in between.
            if (!RaycastAny(own.position(), catchUpOffset)) {
                own.SetPosition(own.position() + catchUpOffset);
                if (rotateToMoveDirection) own.SetRotation(Quaternion::LookRotation(catchUpVelocity));
                // OnProjectileHit passes this as the origin of the hit, so it has to move along
                // with the jump.
                startPosition = own.position();
            }
        }
    }
    // Used up here, so a later launch that gets no time offset does not catch up again.
    catchUpSteps = 0;
    if (spent_) {
        spent_ = false;
        // The base version is called on purpose: this class's own would start the lingering
        // coroutine for a flight that was never shown. The return also skips the launch warning.
        BulletProjectile::OnStoppedHook();
        Recycle();
        return;
    }
    // Read after the catch-up, which may have turned the projectile.
    velocity = own.forward() * speed;
    if (holdLaunchWarning) {
        launchWarningHeld_ = true;
        return;
    }
    WarnOnLaunch();
}

// Tests gravityFactor just as FixedTick does, so the warned path has the same shape as the flown
// one.
void BulletProjectileVisible::WarnOnLaunch() {
    if (gravityFactor > 0)
        WarnAlongArc(velocity, range, 3);
    else
        WarnAlongLine();
}

// Moves one step, then counts the distance as speed times time. The extra length of a falling path
// is not counted, so range limits flight time rather than arc length.
void BulletProjectileVisible::FixedTick() {
    if (!isFlying) return;
    stepTime = engine::Time::fixedDeltaTime();
    engine::Transform& own = OwnTransform();
    if (gravityFactor > 0) {
        // The velocity stays as launched and the fall is summed apart. With gravity 10 and a step
        // of 0.02 the drops are 0.004, 0.008 and 0.012, which is 0.024 after three steps.
        fallStep += stepTime * (stepTime * gravity);
        lastStep = velocity * stepTime + Vector3::down * fallStep;
        // A zero step has no direction to look along, so the old rotation stays.
        if (rotateToMoveDirection && lastStep.magnitude() > 0)
            own.SetRotation(Quaternion::LookRotation(lastStep));
    } else {
        rewarnTimer += stepTime;
        if (rewarnTimer > rewarnInterval) {
            rewarnTimer = 0;
            WarnAlongLine();
        }
        lastStep = velocity * stepTime;
    }
    own.SetPosition(own.position() + lastStep);
    travelledDistance += stepTime * speed;
    if (isSpinning)
        if (engine::Transform* pivot = spinPivot.TryGet())
            pivot->SetLocalRotation(pivot->localRotation() *
                                    Quaternion::Euler(projectileRotationSpeed * stepTime));
    if (travelledDistance > range) OnStoppedHook();
}

void BulletProjectileVisible::OnProjectileHit(Collider* other) {
    // A barrier of the shooter's own team is passed without a trace: no hit is processed and the
    // flight goes on.
    if (!other || Barrier::IsTeamBarrier(other, teamId)) return;
    // The curve is read at the covered share of the range: 20 units out of 40 reads it at 0.5.
    hitCoefficient = BallisticsManager::GetInstance()
                         ->GetBallisticsCurve(ballisticsId)
                         .Evaluate(travelledDistance / range);
    engine::Transform& own = OwnTransform();
    const HitResult result =
        ProcessColliderHit(other, startPosition, startPosition, own.position(), hitCoefficient, false);
    lastHitResult = result;
    hasHit = result != HitResult::Ignored;
    // An ignored collider does not end the flight, and OnTriggerStay may offer the same one again.
    if (!hasHit) return;
    if (isSpinning)
        if (engine::Transform* pivot = spinPivot.TryGet()) pivot->SetLocalRotation(pivotStartRotation);
    // Has to be settled before OnStoppedHook, which hands it to the coroutine. Other results, and
    // a flight that ran out of range, leave it null, and the projectile is then hidden instead of
    // stuck.
    attachTarget =
        attachToHittedTransform && (result == HitResult::Damaged || result == HitResult::NoReceiver)
            ? other->transform()
            : nullptr;
    SpawnHitEffect(own.position(), lastStep, result);
    OnStoppedHook();
}

void BulletProjectileVisible::OnStoppedHook() {
    BulletProjectile::OnStoppedHook();
    if (maxWaitBeforeDestroyTime > 0) {
        StartCoroutine(WaitAndRecycle(attachTarget));
        return;
    }
    Recycle();
}

void BulletProjectileVisible::Recycle() {
    lingering_ = false;
    // An inactive object counts as already returned, so a second call does not put it into the
    // pool twice.
    if (!gameObject()->activeSelf()) return;
    OwnTransform().SetRotation(Quaternion::identity);
    ObjectPoolExtensions::Recycle(gameObject());
}

// The target is taken by value, so the coroutine has its own reference and a later change of
// attachTarget does not reach it.
engine::Coroutine BulletProjectileVisible::WaitAndRecycle(engine::Ref<engine::Transform> attachToTransform) {
    lingering_ = true;
    engine::Transform& own = OwnTransform();
    const bool stuck = attachToTransform.IsLive();
    if (stuck) {
        // Stuck in the target: follow its pose rather than becoming its child, so the pool gets
        // the projectile back whatever becomes of the target.
        if (engine::TrailRenderer* trail = myTrailRenderer.TryGet()) trail->emitting = false;
        const engine::Transform& t = *attachToTransform;
        // Stores the pose in the target's frame, leaving scale out. With the target at x = 10
        // turned half round and the projectile at x = 11, the local offset is -1; once the target
        // turns back, the projectile sits at x = 9.
        const Quaternion inverse = Quaternion::Inverse(t.rotation());
        stuckLocalPosition_ = inverse * (own.position() - t.position());
        stuckLocalRotation_ = inverse * own.rotation();
    } else if (engine::Renderer* r = myRenderer.TryGet()) {
        // Only the body vanishes; the trail stays visible and fades out.
        r->SetEnabled(false);
    }
    if (engine::ParticleSystem* ps = myParticleSystem.TryGet()) ps->emission.enabled = false;
    // Keeps a finished projectile from touching anything while it waits.
    if (Collider* c = ownCollider.TryGet()) c->SetEnabled(false);
    trailFadeElapsed = waitElapsed = 0;
    if (myTrailRenderer) {
        engine::TrailRenderer* trail = myTrailRenderer.TryGet();
        while (waitElapsed < maxWaitBeforeDestroyTime) {
            if (stuck) {
                const engine::Transform* t = attachToTransform.TryGet();
                // A target destroyed or switched off ends the wait early, so the projectile is not
                // left hanging in the air.
                if (!t || !t->gameObject()->activeInHierarchy()) break;
                own.SetPositionAndRotation(t->position() + t->rotation() * stuckLocalPosition_,
                                           t->rotation() * stuckLocalRotation_);
            }
            const float dt = engine::Time::deltaTime();
            waitElapsed += dt;
            if (trail && maxTrailFadeTime > 0 && trailFadeElapsed < maxTrailFadeTime) {
                trailFadeElapsed += dt;
                // Halfway through the fade the factor is 0.5, and a recorded alpha of 0.8 becomes
                // 0.4. Scaling the recorded value rather than the current one keeps the fade
                // linear.
                trailFadeFactor = 1 - trailFadeElapsed / maxTrailFadeTime;
                if (trailFadeFactor < 0) trailFadeFactor = 0;
                const size_t n = fadeAlphaKeys.size();
                // The first and last keys keep their alphas, so a gradient with two keys or fewer
                // does not change.
                for (size_t i = 1; i + 1 < n && i < initialAlphas.size(); ++i)
                    fadeAlphaKeys[i].alpha = initialAlphas[i] * trailFadeFactor;
                trailGradient.SetKeys(trailGradient.colorKeys(), fadeAlphaKeys);
                trail->colorGradient = trailGradient;
            }
            co_await engine::NextFrame{};
        }
    }
    Recycle();
}

void BulletProjectileVisible::OnTriggerEnter(Collider* other) {
    if (TakesContacts()) OnProjectileHit(other);
}

// Gives another chance to a collider that was ignored, or not yet accepted, when it was first
// touched.
void BulletProjectileVisible::OnTriggerStay(Collider* other) {
    if (TakesContacts()) OnProjectileHit(other);
}

void BulletProjectileVisible::OnCollisionEnter(const engine::Collision& collision) {
    if (TakesContacts()) OnProjectileHit(collision.collider);
}

VDR_DERIVED_COMPONENT(BulletProjectileVisible, BulletProjectile, attachToHittedTransform,
                      rotateToMoveDirection, maxTrailFadeTime, maxWaitBeforeDestroyTime,
                      recycleImmediatelyAfterHit, myRenderer, myParticleSystem, myTrailRenderer,
                      projectileRotationSpeed, rotationCenter);
// Keeps negative times out; zero switches the fade or the wait off.
VDR_FIELD_RANGE(BulletProjectileVisible, maxTrailFadeTime, 0, 3600);
VDR_FIELD_RANGE(BulletProjectileVisible, maxWaitBeforeDestroyTime, 0, 3600);

}  // namespace VDR
