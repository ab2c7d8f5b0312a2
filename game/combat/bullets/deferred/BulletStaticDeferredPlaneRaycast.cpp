/*
 * Strikes the actors inside a flat fan in front of the bullet. DeferredAction gathers candidates
 * with a sphere query and hands them to StrikeSeenActors, whose callbacks test the fan and the
 * line of sight and then supply the impact point. The callbacks pass data through targetDirection
 * and sharedRayHit, so their order matters.
 */
#include "game/combat/bullets/deferred/BulletStaticDeferredPlaneRaycast.h"

#include "game/combat/bullets/deferred/DeferredStrike.h"
#include "game/core/GameConstants.h"
#include "platform/engine/Fields.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

std::string BulletStaticDeferredPlaneRaycast::ConfigProblem() const {
    if (std::string problem = BulletStaticDeferred::ConfigProblem(); !problem.empty()) return problem;
    if (!(ark >= 0 && ark <= 360))
        return "BulletStaticDeferredPlaneRaycast.ark is " + std::to_string(ark) + ", must be 0 to 360";
    return {};
}

// Projecting along the right axis removes the sideways part and leaves the elevation. With ark 30
// the limits are 15 degrees overall and 7.5 in elevation: a target 10 degrees to the side passes,
// one 10 degrees up does not.
bool BulletStaticDeferredPlaneRaycast::InFan(const Vector3& direction) {
    engine::Transform& own = OwnTransform();
    targetDirection = direction;
    if (Vector3::Angle(own.forward(), targetDirection) > ark * 0.5f) return false;
    targetDirectionVertical = Vector3::ProjectOnPlane(targetDirection, own.right());
    return !(Vector3::Angle(own.forward(), targetDirectionVertical) > ark * 0.25f);
}

void BulletStaticDeferredPlaneRaycast::DeferredAction() {
    BulletStaticDeferred::DeferredAction();
    const Vector3 origin = OwnTransform().position();
    AreaQuery found;
    found.Sphere(origin, range, GameConstants::ACTORS_LAYERS);
    StrikeSeenActors(
        *this, found,
        [&](const ActorData& actor, const Vector3& target) {
            // InFan must come first, as it also stores the targetDirection that the ray uses.
            if (!InFan(target - origin)) return false;
            // The actor's own body must be the first thing the ray meets.
            return engine::Physics::Raycast(origin, targetDirection, sharedRayHit, range,
                                            GameConstants::WALLS_ACTORS_LAYERS) &&
                   sharedRayHit.collider.TryGet() == actor.collider.TryGet();
        },
        [&](const ActorData&, const DamageReciever&, Vector3& point) {
            point = sharedRayHit.point;
            return true;
        });
}

VDR_DERIVED_COMPONENT(BulletStaticDeferredPlaneRaycast, BulletStaticDeferred, ark);
VDR_FIELD_RANGE(BulletStaticDeferredPlaneRaycast, ark, 0, 360);

}  // namespace VDR
