#pragma once
// The melee weapon whose hits follow the blade's path: while the last fire event's damage
// coefficient is 0.5 or more, every frame sweeps the hilt-to-tip segment with rays, adding
// intermediate poses when the blade turned 20 degrees or more since the previous sweep. Each
// target is struck once per attack, however many windows the attack opens.
#include "game/combat/weapons/melee/WeaponMelee.h"

namespace VDR {

class BulletMeleeAdvanced;

class WeaponMeleeAdvanced : public WeaponMelee {
public:
    static constexpr float kWindowOpen = 0.5f;
    static constexpr int kMaxSamples = 9;

    engine::Ref<engine::Transform> hiltTransform;
    engine::Ref<BulletMeleeAdvanced> advancedBullet;
    engine::Ref<engine::Transform> rayTransform;
    float rayLength = 0;
    engine::Vector3 lastHiltPosition, lastTipPosition, lastBladeVector;

    void InitTransform() override;
    void Tick() override;
    void ReleaseShot(int slot, int fireMode, int forceDirectionMode, float damageCoefficient,
                     float blockPierceCoefficient, float forceCoefficient, float slashArcAngle,
                     float slashRoll, float slashTime) override;
    void BeginShot() override;

    void SweepSample(const engine::Vector3& hiltPoint, const engine::Vector3& tipPoint,
                     const engine::Vector3& hitDirection);
    // Samples cast by the last sweep, for tests and benchmarks.
    int lastSampleCount() const { return lastSampleCount_; }
    void Sweep();

private:
    int lastSampleCount_ = 0;
};

}  // namespace VDR
