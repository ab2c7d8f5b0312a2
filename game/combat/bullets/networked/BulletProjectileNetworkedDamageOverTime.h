#pragma once
// A networked projectile that also hurts every actor near it at a fixed interval for as long as it
// exists: while it flies, while it lingers after its detonation, until its owner removes it.
#include "game/combat/bullets/networked/BulletProjectileNetworked.h"

namespace VDR {

class BulletProjectileNetworkedDamageOverTime : public BulletProjectileNetworked {
public:
    float damageSphereRadius = 1;
    NonNegativeFloat hitCooldown{1};
    float damageProportionPerHit = 1;

    float tickTimer = 0;
    int overlapCount = 0;
    int ticks = 0;  // damage passes this launch

    void OnLaunchedHook() override;
    void FixedTick() override;
    void DamageTick();
};

}  // namespace VDR
