// How a bot moves: path plans with their fall-backs, steering along the corners, jumps at
// navigation links, and dodging incoming attacks by a roll, a parry or a side-step.
#include <algorithm>
#include <cmath>

#include "game/actor/ActorController.h"
#include "game/actor/ActorMovement.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "game/core/GameConstants.h"
#include "game/core/GameUtils.h"
#include "game/core/Session.h"
#include "game/data/ClassData.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"

namespace VDR {

using engine::NavMesh;
using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float kCornerSkip = 1.0f;  // squared metres: corners this near are passed
constexpr float kArrive = 0.0625f;   // squared metres: 0.25 m from the last corner is there
constexpr float kNavLinkJumpDelay = 0.25f;
// The room's difficulty values that the evade table knows; others count as the default.
constexpr int kDifficultyMin = 0, kDifficultyMax = 2, kDifficultyDefault = 1;  // easy, normal, hard

Vector3 Turn(const Vector3& v, float degrees) {
    return Quaternion::AngleAxis(degrees, Vector3::up) * v;
}

}  // namespace

// ---- paths ----

bool ActorControllerAi::PlanPath(const Vector3& destination, const Vector3& alternativeDestination,
                                 bool useAlternative) {
    const Vector3 own = OwnPosition();
    // NaN or infinity is refused before anything changes, so the previous path, its corner index
    // and pathValid stay as they were.
    if (!GameUtils::Finite(destination)) return false;
    // Queries write to scratchPath_ and only a successful one is copied over, so a failed search
    // does not spoil the path being walked.
    auto found = [&]() {
        path.corners.assign(scratchPath_.corners.begin(), scratchPath_.corners.end());
        path.status = scratchPath_.status;
    };
    if (NavMesh::CalculatePath(own, destination, NavMesh::AllAreas, scratchPath_)) {
        found();
        pathValid = true;
    } else {
        Vector3 start, goal;
        if (NavMesh::SamplePosition(own, navMeshHit, 1, NavMesh::AllAreas)) {
            start = navMeshHit.position;
            goal = destination;
        } else if (NavMesh::SamplePosition(own, navMeshHit, 7, NavMesh::AllAreas)) {
            start = navMeshHit.position;
            // The bot is more than 1 m off the mesh, so getting back on it comes first: the goal
            // lies 1 m beyond the mesh point found within 7 m, on the line from the bot through
            // it.
            goal = navMeshHit.position + (navMeshHit.position - own).normalized();
        } else {
            pathValid = false;
            cornerIndex = 0;
            return false;
        }
        bool ok = NavMesh::CalculatePath(start, goal, NavMesh::AllAreas, scratchPath_);
        if (!ok && useAlternative && GameUtils::Finite(alternativeDestination))
            ok = NavMesh::CalculatePath(start, alternativeDestination, NavMesh::AllAreas, scratchPath_);
        if (ok) {
            found();
            pathValid = true;
        } else {
            pathValid = false;
            // Last resort: head for the remembered path end. The result and pathValid are still
            // false, although path now holds corners that FollowPath will walk, so false does not
            // mean the bot stands still.
            if (!NavMesh::CalculatePath(start, lastPathEnd, NavMesh::AllAreas, scratchPath_)) {
                cornerIndex = 0;
                return false;
            }
            found();
        }
    }
    if (!path.corners.empty()) lastPathEnd = path.corners.back();
    cornerIndex = 0;
    return pathValid;
}

// Turns the path into moveDirection. While a link jump is pending or the bot is off the ground,
// moveDirection is left untouched, so the last heading holds.
void ActorControllerAi::FollowPath() {
    if (navLinkJumpPending) return;
    if (const ComponentFinder* f = componentFinder.TryGet())
        if (const ActorMovement* m = f->movement.TryGet(); m && !m->grounded) return;
    const int n = static_cast<int>(path.corners.size());
    if (n == 0) return;
    if (n < 2 || ShouldStopCrawling()) {
        moveDirection = Vector3::zero;
        return;
    }
    const Vector3 own = OwnPosition();
    // There is no break at the first far corner, so the last near one decides: corners at 0.5, 3,
    // 0.8 and 6 m give index 3. The final corner is not skipped, which keeps the index in range.
    for (int i = std::max(cornerIndex, 0); i < n; ++i)
        if ((path.corners[static_cast<size_t>(i)] - own).sqrMagnitude() < kCornerSkip && i + 1 < n)
            cornerIndex = i + 1;
    cornerIndex = std::min(cornerIndex, n - 1);
    if ((path.corners.back() - own).sqrMagnitude() < kArrive) {
        moveDirection = Vector3::zero;
        lastPathEnd = own;
        return;
    }
    // Keeps its length and height because CheckNavLinkJump casts a ray along it, so it must be set
    // before that call. moveDirection loses its height only after normalising.
    pathStepVector = path.corners[static_cast<size_t>(cornerIndex)] - own;
    moveDirection = pathStepVector.normalized();
    moveDirection.y = 0;
    if (canJumpLinks) CheckNavLinkJump();
}

// Concerns only a knocked bot with a target. With arch type 1 it crawls to within 0.25 m of the
// path's end; otherwise arriveMargin 1 and a target 0.8 wide stop it once target and path end are
// both nearer than 1.8 m.
bool ActorControllerAi::ShouldStopCrawling() const {
    const engine::Collider* target = targetCollider.TryGet();
    if (!target || !IsKnocked() || path.corners.empty()) return false;
    const Vector3 own = OwnPosition();
    const float toEnd = Vector3::Distance(own, path.corners.back());
    if (CurrentArchType() == 1) return toEnd < 0.25f;
    const float w = target->bounds().size().x;
    const engine::Transform* t = targetTransform.TryGet();
    return t && Vector3::Distance(own, t->position()) < arriveMargin + w && toEnd < arriveMargin + w;
}

// Touching a link collider is not enough: a ray along the coming step must hit one too before a
// jump is scheduled.
void ActorControllerAi::CheckNavLinkJump() {
    const Vector3 own = OwnPosition();
    auto& buffer = GameUtils::colliderBuffer;
    if (engine::Physics::OverlapSphereNonAlloc(own, 0, buffer, GameConstants::NAV_MESH_LINK_LAYER) == 0)
        return;
    if (!engine::Physics::Raycast(own, pathStepVector, rayHit, pathStepVector.magnitude(),
                                  GameConstants::NAV_MESH_LINK_LAYER))
        return;
    navLinkJumpDelay = kNavLinkJumpDelay;
    navLinkJumpPending = true;
}

// ---- evasion ----

bool ActorControllerAi::CanMoveInDirection(const Vector3& direction, float distance) {
    const Vector3 own = OwnPosition();
    // The mesh must offer a nearly straight way: for a 4 m roll a route of 5 m passes, one of 6 m
    // counts as blocked.
    if (!NavMesh::CalculatePath(own, own + direction * distance, NavMesh::AllAreas, probePath)) return false;
    return probePath.corners.size() > 1 && GameUtils::PathLength(probePath) < 1.5f * distance;
}

Vector3 ActorControllerAi::FindDodgeDirection(float distance, const Vector3& from, const Vector3& to) {
    const Vector3 own = OwnPosition();
    const Vector3 v = to - from;
    const float v2 = v.sqrMagnitude();
    // An attack path shorter than 0.1 m gives no usable line, so the bot backs away from its
    // origin. Under 2 m a random draw may choose the same; a blocked retreat falls through to the
    // sides.
    if (v2 < 0.01f || (v2 < 4 && engine::Random::Range(0, 2) == 0)) {
        const Vector3 d = Turn(Flat(own - from).normalized(), engine::Random::Range(-15.0f, 15.0f));
        if (CanMoveInDirection(d, distance)) return d;
    }
    Vector3 bias;
    if (const engine::Transform* t = targetTransform.TryGet(); t && combatStyle == ActorAiType::Melee) {
        bias = (t->position() - own).normalized() * 0.5f;
        bias.y = 0;
    }
    const Vector3 line = Flat(v).normalized();
    const Vector3 fromFlat = Flat(own - from);
    // Taking the part along the attack line out of the bot's offset leaves the way straight off
    // that line. For a line along x and an offset of (3, 0, 1) the side is (0, 0, 1); the opposite
    // side is tried second.
    const Vector3 nearest = line * Vector3::Dot(fromFlat, line);
    const Vector3 side = (fromFlat - nearest).normalized();
    Vector3 d = Turn(side + bias, engine::Random::Range(-15.0f, 15.0f));
    if (CanMoveInDirection(d, distance)) return d;
    d = Turn(-side + bias, engine::Random::Range(-15.0f, 15.0f));
    if (CanMoveInDirection(d, distance)) return d;
    return Vector3::zero;
}

void ActorControllerAi::ApplyClassEvadeChances(const ClassData* classData) {
    if (!classData) return;
    evadeMoveChance = classData->EvadeMoveChance();
    evadeRollChance = classData->EvadeRollChance();
    evadeParryChance = classData->EvadeParryChance();
    // The room's value is outside input: one the table does not know counts as the default, so a
    // room cannot raise the chance to always evading.
    int difficulty = Session::Difficulty();
    if (difficulty < kDifficultyMin || difficulty > kDifficultyMax) difficulty = kDifficultyDefault;
    effectiveEvadeChance = evadeChanceTotal * (0.6f + 0.2f * static_cast<float>(difficulty));
    ComputeEvadeThresholds();
}

void ActorControllerAi::ComputeEvadeThresholds() {
    const ActorWeaponsManager* weapons = weaponsManager.TryGet();
    const float parryWeight = weapons && weapons->canBlock ? evadeParryChance : 0.0f;
    const float sum = parryWeight + evadeMoveChance + evadeRollChance;
    if (sum < 0.01f) {
        rollThreshold = parryThreshold = 0;
        return;
    }
    rollThreshold = evadeRollChance / sum * effectiveEvadeChance;
    parryThreshold = (evadeRollChance + parryWeight) / sum * effectiveEvadeChance;
}

void ActorControllerAi::RegisterIncomingAttack(int, bool, int attackerTeam, const Vector3& origin,
                                               const Vector3& targetPoint, float reach, float, float windUp) {
    // One slot holds one attack, so a newer one replaces one still waiting. A wind-up of 0.8 s
    // makes the reaction due after 0.2 s.
    pendingAttack.pending = true;
    pendingAttack.parryAllowed = true;
    pendingAttack.dueTime = engine::Time::time() + windUp * 0.25f;
    pendingAttack.attackerTeam = attackerTeam;
    pendingAttack.origin = origin;
    pendingAttack.targetPoint = targetPoint;
    pendingAttack.reach = reach;
    pendingAttack.windUp = windUp;
}

void ActorControllerAi::ReactToPendingAttack() {
    const PendingAttack& a = pendingAttack;
    TryEvadeIncomingAttack(a.parryAllowed, a.attackerTeam, a.origin, a.targetPoint, a.reach, 0, a.windUp);
}

bool ActorControllerAi::TryEvadeIncomingAttack(bool parryAllowed, int attackerTeam, const Vector3& origin,
                                               const Vector3& targetPoint, float reach, float /*unused*/,
                                               float duration) {
    if (attackerTeam == OwnTeam()) return false;
    float r = engine::Random::value();
    if (r > effectiveEvadeChance) return false;
    if (r < rollThreshold) {
        if (TryEvadeRoll(origin, targetPoint)) return true;
        // After a failed roll the draw is lifted past the roll band: with thresholds 0.2 and 0.6,
        // 0.1 becomes 0.3 and parries if allowed, otherwise side-steps.
        r += rollThreshold;
    }
    if (parryAllowed && r < parryThreshold) {
        parrying = true;
        parryTimeLeft = engine::Random::Range(1.0f, 2.0f) * duration;
        return true;
    }
    return TryEvadeSideStep(duration, reach, origin, targetPoint);
}

bool ActorControllerAi::TryEvadeRoll(const Vector3& origin, const Vector3& targetPoint) {
    rollDirection = FindDodgeDirection(4, origin, targetPoint);
    if (rollDirection.sqrMagnitude() < 0.01f || !RollInDirection(rollDirection)) return false;
    rollPending = true;
    return true;
}

bool ActorControllerAi::TryEvadeSideStep(float duration, float reach, const Vector3& origin,
                                         const Vector3& targetPoint) {
    const float e = engine::Random::Range(0.75f, 1.25f);
    const float stepDistance = std::min((reach > 0 ? reach : 1.5f) + OwnRadius(), 5.0f);
    const ActorData* own = actorData.TryGet();
    const float speed = own ? own->GetSpeedMax() : 0.0f;
    // The step ends when the distance is walked or the attack is over. Reach 2, radius 0.5 and
    // speed 5 give 2.5 m in 0.5 s; an attack of 1 s would allow 0.75 to 1.25 s, so 0.5 wins.
    const float walkTime = speed > 0 ? std::min(stepDistance / speed, 3.0f) : 3.0f;
    evadeMoveTimeLeft = std::min(duration * e, walkTime);
    evadeMoveDirection = FindDodgeDirection(stepDistance, origin, targetPoint);
    if (evadeMoveDirection.sqrMagnitude() < 0.01f) return false;
    evadeMoving = true;
    return true;
}

}  // namespace VDR
