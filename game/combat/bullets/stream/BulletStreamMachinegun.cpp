/*
 * Fires one pooled projectile each time the base's hit countdown comes due, with a shot sound and
 * muzzle flashes. BulletStream::Tick drives it through RunningTick, which calls FireShot, and
 * through OnFade, which only lowers the volume. The aim getters read the projectile's values from
 * its template, so they need no spawned bullet.
 */
#include "game/combat/bullets/stream/BulletStreamMachinegun.h"

#include "game/combat/bullets/deferred/TemplateBullet.h"
#include "game/core/ObjectPoolExtensions.h"
#include "platform/engine/Fields.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

namespace {
constexpr float kMinFade = 0.1f;
constexpr float kPitchLow = 0.9f, kPitchHigh = 1.1f;
}  // namespace

std::string BulletStreamMachinegun::ConfigProblem() const {
    if (std::string problem = BulletStream::ConfigProblem(); !problem.empty()) return problem;
    if (std::string problem = ProjectileProblem("BulletStreamMachinegun.projectilePrefab", projectilePrefab);
        !problem.empty())
        return problem;
    // An empty slot refuses the whole template, though the loops below would just skip it.
    for (size_t i = 0; i < muzzleFlashPs.size(); ++i)
        if (!muzzleFlashPs[i])
            return "BulletStreamMachinegun.muzzleFlashPs[" + std::to_string(i) + "] is empty";
    return {};
}

void BulletStreamMachinegun::CacheComponents() {
    BulletStream::CacheComponents();
    // The fade lasts as long as the longest-lived flash particle and at least 0.1 s: lifetimes of
    // 0.05 and 0.4 give 0.4.
    fadeDuration = LongestLifetime(kMinFade, muzzleFlashPs);
    if (projectilePrefab) ObjectPoolExtensions::CreatePool(PoolTemplate(projectilePrefab), 0);
}

Bullet::Vector3 BulletStreamMachinegun::GetAimGravity() {
    return engine::Physics::gravity() * TemplateBullet::Of(projectilePrefab).gravityFactor;
}

float BulletStreamMachinegun::GetAimProjectileSpeed() {
    return TemplateBullet::Of(projectilePrefab).speed;
}

void BulletStreamMachinegun::SetStreamActive(bool on) {
    BulletStream::SetStreamActive(on);
    if (on) {
        // Undoes a fade; the sound plays with each shot.
        SetVolume(defaultVolume);
        return;
    }
    // Only the flashes stop here. The sound of the last shot goes on under the fade until Tick
    // stops it.
    for (const auto& ref : muzzleFlashPs)
        if (engine::ParticleSystem* ps = ref.TryGet()) ps->Stop();
}

void BulletStreamMachinegun::RunningTick(float dt) {
    // The countdown moves only in running ticks and is not cleared at turn-on, so a stream
    // switched off with 0.14 s left still waits that long when switched on again.
    if (CountDownHit(dt)) FireShot();
}

void BulletStreamMachinegun::OnFade() {
    FadeVolume();
}

void BulletStreamMachinegun::FireShot() {
    ShakeCamera();
    if (engine::AudioSource* source = audioSource.TryGet()) {
        source->pitch = engine::Random::Range(kPitchLow, kPitchHigh);
        source->Play();
    }
    for (const auto& ref : muzzleFlashPs)
        if (engine::ParticleSystem* ps = ref.TryGet()) ps->Play();
    // A refused stream is not ticked, but FireShot is public; a direct call still plays the
    // effects and stops before using a projectile that may be unset.
    if (refused()) return;
    engine::Transform& own = OwnTransform();
    // effectiveDamage is already the share for one shot, scaled at launch by the base class.
    SpawnChildBullet(projectilePrefab, own.position(), own.rotation(), effectiveDamage, force);
}

VDR_DERIVED_COMPONENT(BulletStreamMachinegun, BulletStream, projectilePrefab, muzzleFlashPs);

}  // namespace VDR
