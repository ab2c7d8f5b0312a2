/*
 * Places the capsule's far end at launch, warns targets along it, and strikes the actors found in
 * it when the delay is over. The warning and the strike both read the two end transforms, so the
 * far end must be placed before either. The strike gathers candidates first, then hands
 * StrikeSeenActors one test for sight and one for the contact point.
 */
#include "game/combat/bullets/deferred/BulletStaticDeferredCapsuleRaycast.h"

#include "game/combat/bullets/deferred/DeferredStrike.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "platform/engine/Fields.h"
#include "platform/engine/physics/Collider.h"

namespace VDR {

namespace {
constexpr float kContactRayLength = 100;
constexpr float kMaxCapsuleRadius = 50;
}  // namespace

std::string CapsuleRadiusProblem(const char* owner, float radius) {
    // Written as a test for the good range, so a NaN radius fails it and is reported.
    if (radius >= 0 && radius <= kMaxCapsuleRadius) return {};
    return std::string(owner) + ".overlapCapsuleRadius is " + std::to_string(radius) + ", must be 0 to 50";
}

std::string BulletStaticDeferredCapsuleRaycast::ConfigProblem() const {
    if (std::string problem = BulletStaticDeferred::ConfigProblem(); !problem.empty()) return problem;
    if (!overlapCapsulePoint_0) return "BulletStaticDeferredCapsuleRaycast.overlapCapsulePoint_0 is not set";
    if (!overlapCapsulePoint_1) return "BulletStaticDeferredCapsuleRaycast.overlapCapsulePoint_1 is not set";
    return CapsuleRadiusProblem("BulletStaticDeferredCapsuleRaycast", overlapCapsuleRadius);
}

void BulletStaticDeferredCapsuleRaycast::OnLaunchedHook() {
    BulletStaticDeferred::OnLaunchedHook();
    if (refused_) return;
    // The far end's cap reaches the range.
    overlapCapsulePoint_1->SetLocalPosition({0, 0, range - overlapCapsuleRadius});
    WarnTargetsOnPath(overlapCapsulePoint_0->position(), overlapCapsulePoint_1->position(),
                      overlapCapsuleRadius, blockable);
}

void BulletStaticDeferredCapsuleRaycast::DeferredAction() {
    BulletStaticDeferred::DeferredAction();
    // Sight and contact rays start at the bullet's own position, not at the capsule's near end.
    const Vector3 origin = OwnTransform().position();
    AreaQuery found;
    found.Capsule(overlapCapsulePoint_0->position(), overlapCapsulePoint_1->position(), overlapCapsuleRadius,
                  GameConstants::ACTORS_LAYERS);
    StrikeSeenActors(
        *this, found,
        [&](const ActorData&, const Vector3& target) { return GameUtils::HasLineOfSight(origin, target); },
        [&](const ActorData&, const DamageReciever& receiver, Vector3& point) {
            const engine::Collider* own = receiver.GetCollider();
            const Vector3 target = AimPoint(receiver);
            // Casts against the receiver's own collider alone, so nothing in between can take the
            // contact. Without a collider or a hit within 100 units, point is left untouched.
            if (!own || !own->Raycast(engine::Ray(origin, target - origin), sharedRayHit, kContactRayLength))
                return false;
            point = sharedRayHit.point;
            return true;
        });
}

VDR_DERIVED_COMPONENT(BulletStaticDeferredCapsuleRaycast, BulletStaticDeferred, overlapCapsulePoint_0,
                      overlapCapsulePoint_1, overlapCapsuleRadius);
VDR_FIELD_RANGE(BulletStaticDeferredCapsuleRaycast, overlapCapsuleRadius, 0, 1000);

}  // namespace VDR
