/*
 * Strikes targets along one ray from the bullet's position and passes them to the shared hit
 * pipeline. Unlike the other forms it does not clear the struck targets itself, so several calls
 * can make up one swing.
 */
#include "game/combat/bullets/melee/BulletMeleeAdvanced.h"

#include "game/actor/DamageReciever.h"
#include "game/core/GameConstants.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

void BulletMeleeAdvanced::Strike(float distance, const engine::Vector3& hitDirection) {
    engine::Transform& self = OwnTransform();
    const engine::Vector3 origin = self.position();
    const int n = distance > 0
                      ? engine::Physics::RaycastNonAlloc(origin, self.forward(), rayHits_, distance,
                                                         GameConstants::WALLS_HITBOXES_BARRIERS_LAYERS)
                      : 0;
    for (int i = 0; i < n; ++i) {
        const engine::RaycastHit& hit = rayHits_[static_cast<size_t>(i)];
        engine::Collider* c = hit.collider.TryGet();
        if (!c) continue;
        currentCollider = c;
        DamageReciever* receiver = c->gameObject()->GetComponent<DamageReciever>();
        cachedReceiver = receiver;
        // A wall, the floor or a barrier ends the rest of the ray.
        if (!receiver) break;
        if (!receiver->IsHittableBy(ownerPlayerId, teamId)) continue;
        lastTargetActorId = receiver->GetActorId();
        // An actor already struck is passed over but does not stop the ray, so targets after it
        // are still tried.
        if (!RecordHitActor(lastTargetActorId)) continue;
        ProcessColliderHit(c, origin, origin, c->transform()->position(), 1.0f, false);
        SpawnHitEffect(hit.point, hitDirection, HitResult::Damaged);
    }
    // Empties the used slots, including those after an early break, so the buffer keeps no
    // collider references between strikes.
    for (int i = 0; i < n; ++i) rayHits_[static_cast<size_t>(i)] = {};
    PlayImpactSound();
}

VDR_DERIVED_COMPONENT(BulletMeleeAdvanced, BulletMelee);

}  // namespace VDR
