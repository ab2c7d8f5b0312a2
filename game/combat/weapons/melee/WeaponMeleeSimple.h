#pragma once
// The melee weapon whose blow is one capsule test at its actor's body: each fire event shows the
// slash rolled as the event says, then the shot step moves the simple bullet to the body centre
// and strikes once.
#include "game/combat/weapons/melee/WeaponMelee.h"

namespace VDR {

class BulletMeleeSimple;

class WeaponMeleeSimple : public WeaponMelee {
public:
    engine::Ref<BulletMeleeSimple> simpleBullet;

    void ConsumeShot() override;
    void InitTransform() override;
    void ReleaseShot(int slot, int fireMode, int forceDirectionMode, float damageCoefficient,
                     float blockPierceCoefficient, float forceCoefficient, float slashArcAngle,
                     float slashRoll, float slashTime) override;
};

}  // namespace VDR
