/*
 * Strikes actors in a capsule from above, as parallel rain would. DeferredAction takes the
 * capsule's results, traces each target back along the fall direction to a plane through
 * raycastPoint, and casts a ray down from there to look for a roof. ConfigProblem requires all
 * three transforms, which the action uses unchecked.
 */
#include "game/combat/bullets/deferred/BulletStaticDefferredRain.h"

#include <algorithm>

#include "game/combat/bullets/deferred/BulletStaticDeferredCapsuleRaycast.h"
#include "game/combat/bullets/deferred/DeferredStrike.h"
#include "game/core/GameConstants.h"
#include "platform/engine/Fields.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

std::string BulletStaticDefferredRain::ConfigProblem() const {
    if (std::string problem = BulletStaticDeferred::ConfigProblem(); !problem.empty()) return problem;
    if (!overlapCapsulePoint0) return "BulletStaticDefferredRain.overlapCapsulePoint0 is not set";
    if (!overlapCapsulePoint1) return "BulletStaticDefferredRain.overlapCapsulePoint1 is not set";
    if (!raycastPoint) return "BulletStaticDefferredRain.raycastPoint is not set";
    return CapsuleRadiusProblem("BulletStaticDefferredRain", overlapCapsuleRadius);
}

void BulletStaticDefferredRain::DeferredAction() {
    BulletStaticDeferred::DeferredAction();
    // A copy of the results: a hand-off may query again. The first five count.
    AreaQuery found;
    const int n = std::min(found.Capsule(overlapCapsulePoint0->position(), overlapCapsulePoint1->position(),
                                         overlapCapsuleRadius, GameConstants::ACTORS_LAYERS),
                           kQuerySlots);
    if (n == 0) return;
    BarrierScope ownBarriersOff(teamId);
    for (int i = 0; i < n; ++i) {
        const ActorData* actor = ActorData::FindByCollider(found[i]);
        DamageReciever* receiver = actor ? actor->damageReceiver.TryGet() : nullptr;
        if (!receiver) continue;
        // Unit length makes the dot product below a distance. With fall (0, -1, 0), raycastPoint
        // at height 20 and a target at (3, 1, 4), the dot product is 19 and the ray starts at (3,
        // 20, 4).
        const Vector3 fall = raycastPoint->forward().normalized();
        const Vector3 target = AimPoint(*receiver);
        // The point of the fall plane above the target.
        const Vector3 from = target - fall * Vector3::Dot(target - raycastPoint->position(), fall);
        // Only a wall nearer than the target shelters it; the ray may also meet the floor beneath,
        // which is farther away and must not count.
        if (engine::Physics::Raycast(from, fall, sharedRayHit, kRoofRayLength, GameConstants::WALLS_LAYERS) &&
            sharedRayHit.distance < Vector3::Distance(from, target))
            continue;
        ProcessColliderHit(receiver->GetCollider(), from, from, target, 1, false);
    }
}

VDR_DERIVED_COMPONENT(BulletStaticDefferredRain, BulletStaticDeferred, overlapCapsuleRadius,
                      overlapCapsulePoint0, overlapCapsulePoint1, raycastPoint);
VDR_FIELD_RANGE(BulletStaticDefferredRain, overlapCapsuleRadius, 0, 1000);

}  // namespace VDR
