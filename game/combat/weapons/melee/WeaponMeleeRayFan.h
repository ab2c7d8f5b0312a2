#pragma once
// The melee weapon whose blow is a fan of rays swept across the front of its actor. Each fire
// event carries the fan's opening, roll and time; the shot step hands them to the ray-fan bullet,
// which opens the fan at the body and spreads its rays over later frames. The hit volume and the
// slash and thrust effects hang on the actor's body, so the fan turns with it, not with the hand.
#include "game/combat/weapons/melee/WeaponMelee.h"

namespace VDR {

class BulletMeleeRayFan;

class WeaponMeleeRayFan : public WeaponMelee {
public:
    static constexpr float kOriginOffset = 0.1f;
    static constexpr float kNarrowFan = 31;
    static constexpr float kSlashScale = 1.1f;
    static constexpr float kLifetimeExtension = 1;
    static constexpr float kRotationDivisor = 60;

    bool pierceThroughTargets = false;
    bool applyHitDirectionAsBladeDirection = false;
    engine::Ref<BulletMeleeRayFan> rayFanBullet;
    float bladeFanAngle = 0;
    float bladeRollAngle = 0;
    float bladeTime = 0;

    void ConsumeShot() override;
    void InitTransform() override;
    void ReleaseShot(int slot, int fireMode, int forceDirectionMode, float damageCoefficient,
                     float blockPierceCoefficient, float forceCoefficient, float slashArcAngle,
                     float slashRoll, float slashTime) override;
};

}  // namespace VDR
