#pragma once
// The melee weapon whose blow is a fixed spread of rays cast at once from where the weapon carries
// its shield bullet; the slash effect is then sized to the blade and played.
#include "game/combat/weapons/melee/WeaponMelee.h"

namespace VDR {

class BulletMeleeRayShield;

class WeaponMeleeRayShield : public WeaponMelee {
public:
    static constexpr float kBladeMargin = 0.5f;

    engine::Ref<BulletMeleeRayShield> rayShieldBullet;

    void ConsumeShot() override;
    void InitTransform() override;
};

}  // namespace VDR
