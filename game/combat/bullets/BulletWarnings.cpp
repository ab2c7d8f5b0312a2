// Warnings to the AI actors near a shot's path, so they can roll, parry or side-step in time.
#include "game/actor/Actor.h"
#include "game/actor/ActorController.h"
#include "game/actor/ActorData.h"
#include "game/actor/ComponentFinder.h"
#include "game/combat/bullets/Barrier.h"
#include "game/combat/bullets/Bullet.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

namespace {
constexpr float kFacingAngle = 120;  // the actor faces the shot within 60 degrees
constexpr float kReactionScale = 2.0f;
}  // namespace

// Works out whom a stretch of the shot's path threatens: a capsule query finds the colliders, each
// is traced to its actor, and what passes the filters is handed to that actor's AI controller.
// Actors are not told apart from their colliders, so one with two colliders in the capsule is
// reached twice.
void Bullet::WarnTargetsOnPath(Vector3 from, const Vector3& to, float radius, bool canBlock) {
    if (engine::Random::value() > damageWarningChance) return;
    const Vector3 path = to - from;
    // The start moves forward by one radius so that the capsule's rear cap does not reach behind
    // the shot: from 0 to 10 with radius 1 it starts at 1 and reaches back to 0. A path no longer
    // than the radius keeps its start, which also spares a zero path the normalizing.
    if (radius < path.magnitude()) from = from + path.normalized() * radius;
    auto& buffer = GameUtils::smallColliderBuffer;
    const int found =
        engine::Physics::OverlapCapsuleNonAlloc(from, to, radius, buffer, GameConstants::ACTORS_LAYERS);
    const Vector3 shotForward = OwnTransform().forward();
    for (int i = 0; i < found; ++i) {
        ActorData* actor = ActorData::FindByCollider(buffer[static_cast<size_t>(i)].TryGet());
        if (!actor) continue;
        // Only the client that simulates an actor may make it evade.
        if (!actor->isMine || actor->teamId == teamId) continue;
        const Actor* root = actor->actor.TryGet();
        if (root && root->isDead()) continue;
        const ComponentFinder* finder = actor->components.TryGet();
        ActorControllerAi* ai = finder ? finder->controllerAi.TryGet() : nullptr;
        if (!ai || !ai->aiEnabled) continue;
        // Forwards that meet head-on are 180 degrees apart, and 0 when the actor looks along the
        // shot. At 150 the actor is 30 degrees off head-on and may react; at 90 it is skipped.
        if (Vector3::Angle(actor->transform()->forward(), shotForward) < kFacingAngle) continue;
        ai->TryEvadeIncomingAttack(canBlock, teamId, from, to, radius, damage, kReactionScale);
    }
}

void Bullet::WarnAlongLine() {
    if (engine::Random::value() > damageWarningChance) return;
    engine::Transform& own = OwnTransform();
    const Vector3 position = own.position();
    // The wall ray is cast only while no end is stored; later calls read the bullet's current
    // position again but keep the stored end.
    if (!warningPathReady) {
        const Vector3 forward = own.forward();
        BarrierScope ownBarriersOff(teamId);
        if (engine::Physics::Raycast(position, forward, sharedRayHit, range,
                                     GameConstants::WALLS_BARRIERS_LAYERS))
            warningPathEnd = sharedRayHit.point;
        else
            warningPathEnd = position + forward * range;
        warningPathReady = true;
    }
    WarnTargetsOnPath(position, warningPathEnd, 1, blockable);
}

void Bullet::WarnAlongArc(Vector3 velocity, float distance, int steps) {
    if (engine::Random::value() > damageWarningChance) return;
    // Without a speed the arc has no time step (a template with speed 0 is refused at load).
    if (!(speed > 0) || steps < 1) return;
    arcStop_ = false;
    arcGravityStep_ = engine::Physics::gravity() * gravityFactor * 0.75f;
    arcPrevious_ = arcCurrent_ = OwnTransform().position();
    // The flight time is split evenly: 30 units at speed 15 in 10 steps gives 0.2 s a step.
    const float dt = distance / speed / static_cast<float>(steps);
    BarrierScope ownBarriersOff(teamId);
    for (int i = 0; i < steps; ++i) {
        // Gravity goes into the velocity before the move, so even the first segment bends.
        velocity = velocity + arcGravityStep_ * dt;
        arcPrevious_ = arcCurrent_;
        arcCurrent_ = arcPrevious_ + velocity * dt;
        const Vector3 segment = arcCurrent_ - arcPrevious_;
        Vector3 end = arcCurrent_;
        if (engine::Physics::Raycast(arcPrevious_, segment, sharedRayHit, segment.magnitude(),
                                     GameConstants::WALLS_BARRIERS_LAYERS)) {
            end = sharedRayHit.point;
            arcStop_ = true;
        }
        // Stored for every segment, so after the loop it holds the wall hit or the end of the last
        // step.
        warningPathEnd = end;
        WarnTargetsOnPath(arcPrevious_, end, 1, blockable);
        // Checked after the warning, so the segment that ends at a wall still warns the actors in
        // front of it.
        if (arcStop_) break;
    }
}

}  // namespace VDR
