#pragma once
// A projectile weapon whose shot leaves the moment it fires, with no attack animation choosing
// the moment; it raises the actor's aiming pose while the trigger is held or it is firing.
#include "game/combat/weapons/WeaponProjectile.h"

namespace VDR {

class WeaponProjectileRigid : public WeaponProjectile {
public:
    void SetTriggerHeld(bool held) override;
    void BeginShot() override;

    bool isAiming() const { return aiming_; }

private:
    bool aiming_ = false;
    bool wasAiming_ = false;
};

}  // namespace VDR
