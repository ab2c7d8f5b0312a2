#include "game/combat/bullets/CollisionCheckerBullet.h"

#include "game/combat/bullets/projectiles/BulletProjectileInvisible.h"
#include "platform/engine/Fields.h"
#include "platform/engine/physics/Collision.h"

namespace VDR {

// A relay whose template names no projectile has nobody to tell: the contact is dropped.
void CollisionCheckerBullet::OnTriggerEnter(engine::Collider* other) {
    if (BulletProjectileInvisible* p = projectileInvisible.TryGet()) p->OnColliderRelay(other);
}

void CollisionCheckerBullet::OnCollisionEnter(const engine::Collision& collision) {
    if (BulletProjectileInvisible* p = projectileInvisible.TryGet()) p->OnColliderRelay(collision.collider);
}

VDR_COMPONENT(CollisionCheckerBullet, projectileInvisible);

}  // namespace VDR
