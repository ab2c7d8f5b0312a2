#pragma once
// A projectile with no look of its own: a trigger volume that hits every target it passes
// through, up to a number, grows with distance, and ends on scenery, a blocked hit, its range,
// or whatever its wall checker (a child relay) touches.
#include <cstdint>

#include "game/combat/bullets/projectiles/BulletProjectile.h"

namespace VDR {

class BulletProjectileInvisible : public BulletProjectile {
public:
    std::int32_t maxPassThroughObjectsNum = 1;
    float hitDamageReduce = 0.5f;
    float endScale = 1.5f;

    std::int32_t passedTargetCount = 0;

    void OnLaunchedHook() override;
    void FixedTick() override;
    void OnProjectileHit(Collider* other) override;
    void OnStoppedHook() override;
    void OnColliderRelay(Collider* other) override;

    void OnTriggerEnter(Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    // The one way a flight ends: out of the fixed steps, not flying, back to the pool once.
    void End();
};

}  // namespace VDR
