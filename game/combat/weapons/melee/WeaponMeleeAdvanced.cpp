/*
 * Strikes along the blade by casting from hilt to tip on every tick while the damage window is
 * open, adding in-between poses when the blade has turned far. BeginShot clears the struck targets
 * and records the starting pose, ReleaseShot refreshes the bullet's damage without forgetting
 * those targets, and Tick sweeps from the last recorded pose to the current one.
 */
#include "game/combat/weapons/melee/WeaponMeleeAdvanced.h"

#include <algorithm>

#include "game/combat/bullets/melee/BulletMeleeAdvanced.h"
#include "game/combat/bullets/melee/OwnerHitCollidersOff.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/render/ParticleSystem.h"

namespace VDR {

namespace {
constexpr float kRayMargin = 0.5f;
constexpr float kDegreesPerSample = 10;
}  // namespace

void WeaponMeleeAdvanced::InitTransform() {
    WeaponMelee::InitTransform();
    engine::GameObject* go = MeleeBulletObject();
    advancedBullet = go ? go->GetComponent<BulletMeleeAdvanced>() : nullptr;
    if (!advancedBullet.TryGet()) ReportWrongBullet();
    // The model's own origin serves as the hilt end of the blade.
    hiltTransform = weaponModel;
    if (BulletMeleeAdvanced* b = advancedBullet.TryGet()) rayTransform = b->transform();
    const engine::Transform* hilt = hiltTransform.TryGet();
    const engine::Transform* tip = bladeTip.TryGet();
    // Measured once at set-up: a blade of 1.2 gives a ray of 1.7. Without a hilt or tip only the
    // margin remains, and Sweep does nothing.
    rayLength =
        hilt && tip ? engine::Vector3::Distance(hilt->position(), tip->position()) + kRayMargin : kRayMargin;
}

void WeaponMeleeAdvanced::BeginShot() {
    WeaponMelee::BeginShot();
    // A new attack: the bullet takes this attack's owner, team and damage, and every target can
    // be struck once more. The fire events refresh damage and force without clearing the hits.
    if (!advancedBullet.TryGet() || !PrepareBullet()) return;
    advancedBullet->ResetHits();
    const engine::Transform* tip = bladeTip.TryGet();
    const engine::Transform* hilt = hiltTransform.TryGet();
    if (!tip || !hilt) return;
    // The first sweep of the attack measures from here; otherwise it would span the gap from the
    // previous attack's last pose.
    lastTipPosition = tip->position();
    lastHiltPosition = hilt->position();
    lastBladeVector = lastTipPosition - lastHiltPosition;
}

void WeaponMeleeAdvanced::ReleaseShot(int slot, int fireMode, int forceDirectionMode, float damageCoeff,
                                      float blockPierceCoeff, float forceCoeff, float slashArcAngle,
                                      float slashRoll, float slashTime) {
    // Has to come first, as it stores the coefficients PrepareBullet reads below.
    WeaponMelee::ReleaseShot(slot, fireMode, forceDirectionMode, damageCoeff, blockPierceCoeff, forceCoeff,
                             slashArcAngle, slashRoll, slashTime);
    if (BulletMeleeAdvanced* b = advancedBullet.TryGet()) {
        // Setup would empty the attack's struck targets: carry them over.
        auto struck = std::move(b->hitActorIds);
        PrepareBullet();
        b->hitActorIds = std::move(struck);
    }
    // Recentres the slash effect on its parent and turns it about the z axis by slashRoll degrees
    // before it plays.
    if (engine::Transform* fx = slashEffect.TryGet()) {
        fx->SetLocalPosition(engine::Vector3::zero);
        fx->SetLocalEulerAngles({0, 0, slashRoll});
        if (engine::ParticleSystem* ps = slashEffectParticles.TryGet()) ps->Play();
    }
}

void WeaponMeleeAdvanced::Tick() {
    WeaponMelee::Tick();
    Sweep();
}

void WeaponMeleeAdvanced::Sweep() {
    // Cleared ahead of the early returns, so 0 means that no sweep took place.
    lastSampleCount_ = 0;
    if (!drawn || damageCoefficient < kWindowOpen || !advancedBullet.TryGet()) return;
    const engine::Transform* tipT = bladeTip.TryGet();
    const engine::Transform* hiltT = hiltTransform.TryGet();
    if (!tipT || !hiltT) return;
    const engine::Vector3 tip = tipT->position();
    const engine::Vector3 hilt = hiltT->position();
    const float angle = engine::Vector3::Angle(tip - hilt, lastBladeVector);
    // One step per full 10 degrees turned, capped at kMaxSamples: 35 degrees give 3 steps, 19 give
    // 1.
    const int steps = std::clamp(static_cast<int>(angle / kDegreesPerSample), 0, kMaxSamples);
    const engine::Vector3 hiltMove = hilt - lastHiltPosition;
    const engine::Vector3 tipMove = tip - lastTipPosition;
    SweepSample(hilt, tip, tipMove);
    // The current pose is already struck. With 3 steps the loop adds t = 2/3 and 1/3; with 0 or 1
    // there is nothing in between. Each sample passes the whole tip movement as its hit direction.
    if (steps >= 2) {
        for (int n = steps - 1; n >= 1; --n) {
            const float t = static_cast<float>(n) / static_cast<float>(steps);
            SweepSample(lastHiltPosition + hiltMove * t, lastTipPosition + tipMove * t, tipMove);
        }
    }
    lastHiltPosition = hiltT->position();
    lastTipPosition = tipT->position();
    lastBladeVector = lastTipPosition - lastHiltPosition;
}

void WeaponMeleeAdvanced::SweepSample(const engine::Vector3& hiltPoint, const engine::Vector3& tipPoint,
                                      const engine::Vector3& hitDirection) {
    ++lastSampleCount_;
    engine::Transform* ray = rayTransform.TryGet();
    BulletMeleeAdvanced* bullet = advancedBullet.TryGet();
    if (!ray || !bullet) return;
    ray->SetPosition(hiltPoint);
    ray->LookAt(tipPoint, engine::Vector3::up);
    // Needs a name: an unnamed temporary would be destroyed before Strike runs, whereas this one
    // lives until the function returns.
    OwnerHitCollidersOff ownerOff(OwnerStats());
    bullet->Strike(rayLength, hitDirection);
}

VDR_DERIVED_COMPONENT(WeaponMeleeAdvanced, WeaponMelee);

}  // namespace VDR
