#pragma once
// A projectile weapon whose shot belongs to an attack animation: firing asks the actor to play
// its attack action, and the projectiles leave when the clip reaches its fire event (the weapons
// manager hands that event to ConsumeShot).
#include <cstdint>

#include "game/combat/weapons/WeaponProjectile.h"

namespace VDR {

class WeaponProjectileAnimated : public WeaponProjectile {
public:
    std::int32_t actionId = 0;
    bool fullBodyAction = false;
    bool aimDuringAction = true;
    bool faceAimOnStart = true;

    // Starts the attack action when the animation allows a new one; launches nothing.
    void BeginShot() override;
};

}  // namespace VDR
