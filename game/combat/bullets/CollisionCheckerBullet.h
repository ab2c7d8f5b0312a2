#pragma once
// Relays the contacts of a child collider (an invisible projectile's wall checker) to its
// projectile, which ends on them.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace VDR {

class BulletProjectileInvisible;

class CollisionCheckerBullet : public engine::Behaviour {
public:
    engine::Ref<BulletProjectileInvisible> projectileInvisible;

    void OnTriggerEnter(engine::Collider* other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace VDR
