/*
 * Adds a delayed blast to the mine. The base mine's detonation, or the end of its active time,
 * leads to DeferredAction, which starts the animation and then calls ExplodeMine at once or
 * through the ExplodeAfterDelay coroutine. GetParticlesLifetime sets how long the mine stays, and
 * ConfigProblem makes sure that this covers the delay.
 */
#include "game/combat/bullets/deferred/BulletStaticDeferredMineAnimated.h"

#include "game/combat/bullets/deferred/BulletStaticDeferredExplosive.h"
#include "platform/engine/Fields.h"
#include "platform/engine/anim/Animator.h"

namespace VDR {

namespace {
constexpr float kInstantDelay = 0.001f;
constexpr float kMaxDelay = 60;
}  // namespace

std::string BulletStaticDeferredMineAnimated::ConfigProblem() const {
    if (std::string problem = BulletStaticDeferredMine::ConfigProblem(); !problem.empty()) return problem;
    if (!(detonationDelayTime >= 0 && detonationDelayTime <= kMaxDelay))
        return "BulletStaticDeferredMineAnimated.detonationDelayTime is " +
               std::to_string(detonationDelayTime) + ", must be 0 to 60";
    // There is no lower bound because 0 or less means that the base lifetime is used; NaN still
    // fails the comparison.
    if (!(destroyDelayTime <= kMaxDelay))
        return "BulletStaticDeferredMineAnimated.destroyDelayTime is " + std::to_string(destroyDelayTime) +
               ", must be at most 60";
    // Its owner would remove it before the blast: a mine that never explodes there.
    if (destroyDelayTime > 0 && destroyDelayTime < detonationDelayTime)
        return "BulletStaticDeferredMineAnimated.destroyDelayTime is " + std::to_string(destroyDelayTime) +
               ", below detonationDelayTime " + std::to_string(detonationDelayTime);
    return {};
}

// Stores the delay in particlesLifetime as well as returning it, since the base mine's OnPoseHook
// reads that field directly.
float BulletStaticDeferredMineAnimated::GetParticlesLifetime() {
    if (destroyDelayTime > 0) return particlesLifetime = destroyDelayTime;
    return BulletStaticDeferredMine::GetParticlesLifetime();
}

void BulletStaticDeferredMineAnimated::DeferredAction() {
    BulletStaticDeferredMine::DeferredAction();
    if (engine::Animator* a = animator.TryGet()) a->SetTrigger("Activate_t");
    if (detonationDelayTime < kInstantDelay)
        ExplodeMine();
    else
        StartCoroutine(ExplodeAfterDelay(detonationDelayTime));
}

// With a delay of 0.5 and frames of 0.2 the timer reaches 0.2, 0.4 and 0.6, waiting a frame after
// each sum, so the blast comes three frames after the start.
engine::Coroutine BulletStaticDeferredMineAnimated::ExplodeAfterDelay(float delay) {
    // The first sum includes the frame the routine starts in; one more frame each resume.
    for (float timer = 0; timer < delay;) {
        timer += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    ExplodeMine();
}

void BulletStaticDeferredMineAnimated::ExplodeMine() {
    ExplodeWhereItStands(*this, explosionRadius, reduceDamageWithRadius, damageReduceDecreasePow);
}

VDR_DERIVED_COMPONENT(BulletStaticDeferredMineAnimated, BulletStaticDeferredMine, detonationDelayTime,
                      destroyDelayTime, animator);
VDR_FIELD_RANGE(BulletStaticDeferredMineAnimated, detonationDelayTime, 0, 3600);
VDR_FIELD_RANGE(BulletStaticDeferredMineAnimated, destroyDelayTime, 0, 3600);

}  // namespace VDR
