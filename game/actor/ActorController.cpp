/*
 * Holds what player and AI control have in common: the current target, the tests for reach and
 * sight, and the requests to shoot, block, jump, roll or change weapon, which pass through checks
 * on the character's state. Tick splits by ownership: a character simulated elsewhere takes its
 * target, angles and block from the network link, while WriteNetworkState fills that link on the
 * owner's side. The two replication methods mirror each other's angle arithmetic and must change
 * together. Init has to run first, as it fills the links, and OnActorStart supplies the registry
 * in which replicated target ids are looked up.
 */
#include "game/actor/ActorController.h"

#include <cmath>

#include "game/actor/ActorNetworkLink.h"
#include "game/actor/NetworkTransformSync.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/core/GameConstants.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/physics/CapsuleCollider.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"

namespace VDR {

using engine::Quaternion;
using engine::Vector3;

// Orders by lowest score first, with the actor id breaking ties so that the result does not depend
// on the input order: scores 2.0 (id 9), 2.0 (id 4) and 1.5 (id 7) sort to ids 7, 4, 9. Neither
// pointer may be null.
bool ActorController::ByTargetScore(const ActorData* a, const ActorData* b) {
    if (a->targetScore != b->targetScore) return a->targetScore < b->targetScore;
    return a->actorId < b->actorId;
}

int ActorController::CurrentArchType() const {
    const ActorWeaponsManager* weapons = weaponsManager.TryGet();
    const Weapon* w = weapons ? weapons->primaryWeapon() : nullptr;
    // 0 also stands for no weapons manager, no drawn weapon or a weapon without a type.
    return w && w->type() ? static_cast<int>(w->type()->weaponArchType) : 0;
}

bool ActorController::AbilityInProgress() const {
    const ActorAbilitiesManager* a = abilitiesManager.TryGet();
    return a && a->anyAbilityActive;
}

float ActorController::FrameTime() {
    const float dt = engine::Time::deltaTime();
    // A NaN or infinite frame time becomes 0, since a single NaN added to a timer would stay in it
    // for good.
    return std::isfinite(dt) ? dt : 0.0f;
}

// Prefers the centre point and falls back to the root. The result is null when both are gone, so
// callers check it.
engine::Transform* ActorController::AimTargetOf(const ActorData& data) {
    if (const ComponentFinder* f = data.components.TryGet())
        if (engine::Transform* t = f->centerPoint.TryGet()) return t;
    return data.actorTransform.TryGet();
}

bool ActorController::IsSimulatedHere() const {
    const ActorData* d = actorData.TryGet();
    // Missing data counts as not simulated here, which sends Tick down the network path.
    return d && d->isMine;
}

bool ActorController::IsKnocked() const {
    const ActorData* d = actorData.TryGet();
    return d && d->IsKnocked();
}

Vector3 ActorController::OwnPosition() const {
    if (const engine::Transform* t = ownTransform.TryGet()) return t->position();
    // This zero cannot be told from a real position at the origin, so a caller that cares checks
    // ownTransform first, as ChooseWeapon does.
    return Vector3::zero;
}

engine::Transform* ActorController::AimPivotOrRoot() const {
    if (engine::Transform* t = aimPivot.TryGet()) return t;
    return ownTransform.TryGet();
}

void ActorController::Init(ComponentFinder& finder) {
    componentFinder = &finder;
    actorData = finder.actorData;
    animationManager = finder.animationManager;
    weaponsManager = finder.weaponsManager;
    abilitiesManager = finder.abilitiesManager;
    networkAgent = finder.networkAgent;
    ownTransform =
        finder.actorTransform.TryGet() ? finder.actorTransform : Ref<engine::Transform>(transform());
    aimPivot = finder.aimTransform;
    bodyCapsule = finder.bodyCollider;
    if (engine::CapsuleCollider* c = bodyCapsule.TryGet()) {
        ownCollider = Ref<engine::Collider>(c);
        // Remembered because SetBodyColliderEnabled sets the capsule's radius to 0 and needs this
        // value to restore it. Init must therefore see the capsule at full size.
        bodyCapsuleRadius = c->radius();
    }
}

void ActorController::OnActorStart() {
    allActors = &ActorData::allActors;
}

// Gaining and losing control have the same effect here, so the flag is ignored.
void ActorController::OnControlChanged(bool /*gained*/) {
    ClearTarget();
    ResetAimingMode();
}

// ---- target ----

void ActorController::SetTarget(ActorData& data) {
    targetData = &data;
    targetTransform = AimTargetOf(data);
    targetRigidbody = data.body;
    targetCollider = Ref<engine::Collider>(data.collider.TryGet());
    targetActorId = data.actorId;
    // A copy taken at the moment of choosing; Tick compares it with the target's present team to
    // notice a change of side.
    targetTeamId = data.teamId;
}

// The team copy is left as it is: Tick reads it only while a target is set, and SetTarget rewrites
// it. The id -1 means no target, also on the network link.
void ActorController::ClearTarget() {
    targetTransform.Reset();
    targetData.Reset();
    targetCollider.Reset();
    targetRigidbody.Reset();
    targetActorId = -1;
}

// Judges by team and knocked state alone, so the character itself passes as an ally. With own team
// 1, a standing candidate of team 1 is accepted under Allies and Anyone and refused under Enemies
// and KnockedAllies. Missing own data counts as team 0, and an unknown mode accepts nobody.
bool ActorController::IsValidTarget(const ActorData& candidate) const {
    const ActorData* own = actorData.TryGet();
    const int team = own ? own->teamId : 0;
    switch (aimingMode) {
        case AimingMode::Enemies:
            return candidate.teamId != team;
        case AimingMode::Allies:
            return candidate.teamId == team;
        case AimingMode::Anyone:
            return true;
        case AimingMode::KnockedAllies:
            return candidate.teamId == team && candidate.IsKnocked();
        default:
            return false;
    }
}

void ActorController::SetAimingMode(int mode) {
    // Without this return, setting the same mode again would throw away the current target.
    if (mode == aimingMode) return;
    aimingMode = mode;
    ClearTarget();
}

bool ActorController::IsTargetInReach(float range) {
    // Cleared first, so each early return below leaves it false.
    targetInReach = false;
    if (!targetCollider.TryGet()) return false;
    const ActorData* target = targetData.TryGet();
    const engine::Transform* aimAt = targetTransform.TryGet();
    const engine::Transform* from = AimPivotOrRoot();
    if (!target || !aimAt || !from) return false;
    targetPoint = aimAt->position();
    const Vector3 origin = from->position();
    // Measured to the target's surface, not its centre: 5.0 units away with a radius of 0.4 gives
    // 4.6. At range 4.8 that is in reach, unless a wall stands at 4.6 or nearer; a wall hit at 4.7
    // does not block.
    reachDistance = Vector3::Distance(origin, targetPoint) - target->colliderRadius;
    if (reachDistance > range) return false;
    const bool wall =
        engine::Physics::Raycast(origin, targetPoint - origin, rayHit, range, GameConstants::WALLS_LAYERS);
    if (wall && rayHit.distance <= reachDistance) return false;
    targetInReach = true;
    // Changes only on success, so it keeps the last point where the target could be reached.
    lastSeenTargetPoint = targetPoint;
    return true;
}

// Tests walls only, along a ray that ends at sightRange; the distance is left in reachDistance for
// the caller. It writes the same targetPoint, reachDistance and rayHit as IsTargetInReach, so
// testing another actor overwrites the values of the current target.
bool ActorController::HasLineOfSight(const ActorData& other) {
    const engine::Transform* aimAt = AimTargetOf(other);
    const engine::Transform* from = AimPivotOrRoot();
    if (!aimAt || !from) return false;
    targetPoint = aimAt->position();
    const Vector3 origin = from->position();
    reachDistance = Vector3::Distance(origin, targetPoint) - other.colliderRadius;
    const bool wall = engine::Physics::Raycast(origin, targetPoint - origin, rayHit, sightRange,
                                               GameConstants::WALLS_LAYERS);
    return !wall || rayHit.distance > reachDistance;
}

// Only measures here and picks no weapon. The distance runs from the character's root to the
// target's surface, and keeps its old value when there is no target.
void ActorController::ChooseWeapon() {
    const engine::Transform* t = targetTransform.TryGet();
    const ActorData* target = targetData.TryGet();
    if (!t || !ownTransform.TryGet()) return;
    targetDistance =
        Vector3::Distance(OwnPosition(), t->position()) - (target ? target->colliderRadius : 0.0f);
}

// ---- frame ----

void ActorController::Tick() {
    if (!IsSimulatedHere()) {
        ReadNetworkState();
        return;
    }
    const ActorData* target = targetData.TryGet();
    if (target && target->teamId != targetTeamId) {
        // A target that changes sides is dropped, since the aiming mode that accepted it may no
        // longer do so.
        targetTeamId = target->teamId;
        ClearTarget();
    }
}

void ActorController::SetShooting(bool wanted) {
    ActorWeaponsManager* weapons = weaponsManager.TryGet();
    if (!weapons) return;
    const ActorData* d = actorData.TryGet();
    const ActorAnimationManager* anim = animationManager.TryGet();
    // Being forbidden to attack or incapacitated turns the request into false, which also lets go
    // of a trigger already held.
    const bool request = wanted && !(d && d->IsAttackForbidden()) && !(anim && anim->IsIncapacitated());
    if (weapons->attackInput != request) weapons->attackInput = request;
}

void ActorController::SetBlocking(bool wanted) {
    ActorAnimationManager* anim = animationManager.TryGet();
    if (!anim) return;
    const ActorWeaponsManager* weapons = weaponsManager.TryGet();
    // ReadNetworkState comes through here too, so a replicated block also needs a weapon that can
    // block.
    anim->SetBlocking(wanted && weapons && weapons->canBlock);
}

void ActorController::SetBodyColliderEnabled(bool on) {
    // Shrinks the capsule to radius 0 instead of disabling it, and restores the radius stored by
    // Init.
    if (engine::CapsuleCollider* c = bodyCapsule.TryGet()) c->SetRadius(on ? bodyCapsuleRadius : 0.0f);
}

// ---- jump and roll ----

void ActorController::Jump() {
    const ActorData* d = actorData.TryGet();
    if (d && d->AreSpecialMovesForbidden()) return;
    ActorAnimationManager* anim = animationManager.TryGet();
    // The animation has the last word: if it refuses the jump, nothing is sent. The owner alone
    // sends, with code 1 for a jump and 0 for a roll.
    if (!anim || !anim->TryJumpUp()) return;
    if (IsSimulatedHere())
        if (ActorNetworkLink* agent = networkAgent.TryGet()) agent->SendMovement(1);
}

bool ActorController::Roll() {
    const ActorData* d = actorData.TryGet();
    if (d && d->AreSpecialMovesForbidden()) return false;
    ActorAnimationManager* anim = animationManager.TryGet();
    if (!anim || !anim->TryRoll()) return false;
    if (IsSimulatedHere())
        if (ActorNetworkLink* agent = networkAgent.TryGet()) agent->SendMovement(0);
    return true;
}

bool ActorController::RollInDirection(const Vector3& direction) {
    const ActorData* d = actorData.TryGet();
    if (d && d->AreSpecialMovesForbidden()) return false;
    ActorAnimationManager* anim = animationManager.TryGet();
    if (!anim || !anim->TryRollInDirection(direction)) return false;
    // The message is the same as for Roll; the direction is not part of it.
    if (IsSimulatedHere())
        if (ActorNetworkLink* agent = networkAgent.TryGet()) agent->SendMovement(0);
    return true;
}

void ActorController::NextWeapon() {
    const ActorAnimationManager* anim = animationManager.TryGet();
    ActorWeaponsManager* weapons = weaponsManager.TryGet();
    if (!weapons || (anim && !anim->IsActionFree()) || IsKnocked()) return;
    const int count = weapons->weaponSlotCount();
    // Wraps round: with three slots, 2 leads to (2 + 1) % 3 = 0. The test on count keeps an empty
    // set of slots from dividing by zero.
    if (count > 0) weapons->SelectWeaponSlot((weapons->currentSlotIndex() + 1) % count);
}

// ---- replication ----

void ActorController::WriteNetworkState() {
    if (!IsSimulatedHere()) return;
    ActorNetworkLink* agent = networkAgent.TryGet();
    const engine::Transform* own = ownTransform.TryGet();
    if (!agent || !own) return;
    const std::int32_t id = GetTargetActorId();
    const engine::Transform* target = targetTransform.TryGet();
    const engine::Transform* pivot = aimPivot.TryGet();
    // With no usable target, or while knocked, the angles are sent as absolute rotations, and the
    // id -1 tells the reader to take them that way.
    if (id < 0 || IsKnocked() || !target) {
        agent->targetActorId = -1;
        agent->SetRotationHorizontal(own->localEulerAngles().y);
        if (pivot) agent->SetRotationVertical(pivot->localEulerAngles().x);
    } else {
        agent->targetActorId = id;
        // Signed, so it stays right beyond 90 degrees; the reading side turns back by it.
        const float yawOffset = Vector3::SignedAngle(Flat(target->position() - own->position()),
                                                     Flat(own->forward()), Vector3::up);
        // With the target at bearing 90 and the body facing 60 the offset is -30. Being relative
        // to the target, it still points right on a copy whose positions differ a little.
        agent->SetOffsetAngleHorizontal(yawOffset);
        if (pivot) {
            // The projection removes the sideways part of the direction, leaving pitch alone to be
            // measured about the pivot's right axis.
            const Vector3 v = Vector3::ProjectOnPlane(target->position() - pivot->position(), pivot->right());
            agent->SetOffsetAngleVertical(Vector3::SignedAngle(pivot->forward(), v, pivot->right()));
        }
    }
    if (const ActorAnimationManager* anim = animationManager.TryGet()) agent->block = anim->IsBlocking();
}

void ActorController::ReadNetworkState() {
    ActorNetworkLink* agent = networkAgent.TryGet();
    const engine::Transform* own = ownTransform.TryGet();
    if (!agent || !own) return;
    targetActorId = agent->targetActorId;
    if (targetActorId == -1) {
        // Forgotten on purpose: if the owner picks the same target again, its id differs from -1
        // and is looked up anew. Otherwise it would pass as already handled and the target would
        // stay empty.
        lastReplicatedTargetId = -1;
        if (targetTransform.TryGet()) ClearTarget();
    } else if (targetActorId != lastReplicatedTargetId) {
        // The registry is walked only when the id changes, not in each frame.
        ActorData* found = nullptr;
        if (allActors)
            for (const Ref<ActorData>& a : *allActors)
                if (ActorData* d = a.TryGet(); d && d->actorId == targetActorId) {
                    found = d;
                    break;
                }
        if (found)
            SetTarget(*found);
        else
            ClearTarget();
        // -1 after a miss, so an id not registered yet is looked up again next frame.
        lastReplicatedTargetId = targetActorId;
    }
    float yaw = 0, pitch = 0;
    const engine::Transform* pivot = aimPivot.TryGet();
    const engine::Transform* target = targetTransform.TryGet();
    if (!target) {
        yaw = agent->GetRotationHorizontal();
        pitch = pivot ? agent->GetRotationVertical() : 0.0f;
    } else {
        const Vector3 d = Flat(target->position() - own->position());
        const float yawOffset = agent->GetOffsetAngleHorizontal();
        // A target straight above or below leaves a flat vector of zero length, which has no
        // direction to look in, so the present rotation is used.
        const Quaternion look = d.sqrMagnitude() > 0 ? Quaternion::LookRotation(d) : own->rotation();
        // Undoes the owner's subtraction: bearing 90 plus offset -30 gives back 60.
        yaw = (look * Quaternion::AngleAxis(yawOffset, Vector3::up)).eulerAngles().y;
        if (pivot) {
            const Vector3 v = Vector3::ProjectOnPlane(target->position() - pivot->position(), pivot->right());
            // The owner's offset is the target's pitch minus the pivot's. For a target at 10 and a
            // pivot at 4 it is 6, and 10 - 6 gives the pivot's 4 again.
            pitch = Vector3::SignedAngle(own->forward(), v, pivot->right()) - agent->GetOffsetAngleVertical();
        }
    }
    Vector3 move;
    if (const ComponentFinder* f = componentFinder.TryGet())
        if (const NetworkTransformSync* sync = f->transformSync.TryGet()) move = sync->GetMovementDirection();
    if (ActorAnimationManager* anim = animationManager.TryGet())
        anim->SetMoveInput(agent->sprint, move, yaw, pitch);
    SetBlocking(agent->block);
}

}  // namespace VDR

namespace VDR {

VDR_COMPONENT(ActorController, canSprint, aimingModeDefault, targetTransform, shootingIntentionManual,
              shootingIntentionAuto, blockingIntentionManual, blockingIntentionAuto, controlSprintIntention);
VDR_FIELD_RANGE(ActorController, aimingModeDefault, 0, 3);

}  // namespace VDR
