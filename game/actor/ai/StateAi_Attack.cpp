#include "game/actor/ai/StateAi_Attack.h"

#include <cmath>

#include "game/actor/ActorController.h"
#include "game/actor/ComponentFinder.h"
#include "platform/engine/Fields.h"

namespace VDR {

namespace {
constexpr float kStepReach = 1;  // metres beyond the swing's reach that the step may be
constexpr float kMeshEnd = 1;    // metres: a partial path ending this near ends where the bot stands
}  // namespace

void StateAi_Attack::OnEnter() {
    StateAiEngaging::OnEnter();
    if (const ActorControllerAi* ai = Ai()) ownTransform = ai->ownTransform;
}

void StateAi_Attack::Tick() {
    engine::Transform* root = CopyTarget();
    ActorControllerAi* ai = Ai();
    if (!root) {
        // The target is gone (killed, left): stop swinging at the air until the next think.
        if (ai) ai->UpdateShootingIntention();
        return;
    }
    engagedTargetRoot = root;
    LeadTarget(root->position(), 0.0f, 0.5f + 0.5f * ai->targetApproachDot);
    ai->UpdateShootingIntention();
}

void StateAi_Attack::Think() {
    ActorControllerAi* ai = Ai();
    if (!ai) return;
    ActorData* target = engagedTarget.TryGet();
    if (!target) {
        ai->EndActiveState();
        holdThinks = 0;
        return;
    }
    UpdateTarget();
    inReach = ai->IsTargetInReach(ai->detectionRange);
    const ActorData* own = OwnData();
    ai->controlSprintIntention = inReach && own && own->GetStaminaFraction() > 0.25f && !resting;
    alternativeDestination = TargetPositionOr(alternativeDestination);
    ComputeDestination(destination, alternativeDestination);
    ai->PlanPath(destination, alternativeDestination, true);
    if (!CrossStepToTarget(*target)) StepOffIsland(*target);
}

// A target standing a step above or below that the mesh does not join (a plinth, a crate) has no
// path to it, and a swing across the step passes over or under it: a melee bot near it goes
// straight at it, jumping up or stepping down. Where the mesh leads there (a ramp, stairs) it walks.
bool StateAi_Attack::CrossStepToTarget(const ActorData& target) {
    ActorControllerAi* ai = Ai();
    const engine::Transform* root = ActorController::RootOf(target);
    if (!ai || !root || !inReach || ai->combatStyle != ActorAiType::Melee) return false;
    const Vector3 own = OwnPosition(), at = root->position(), to = at - own;
    // Up needs a jump, which the arena may not allow its bots; down is a step off the edge.
    if ((to.y > 0 && !ai->canJumpLinks) || std::abs(to.y) <= engine::NavMesh::settings().agentClimb ||
        Vector3(to.x, 0, to.z).magnitude() > ai->fireRange + target.colliderRadius + kStepReach)
        return false;
    if (engine::NavMesh::CalculatePath(own, at, engine::NavMesh::AllAreas, stepProbe_) &&
        stepProbe_.status == engine::NavMeshPathStatus::PathComplete)
        return false;
    GoStraightAt(at);
    if (to.y > 0) ai->Jump();
    return true;
}

// A bot on a patch of mesh the rest does not join (the plinth it jumped up to for its last target)
// gets a partial path that ends where it stands, and would stand there for good: with its target
// out of its weapon's reach it walks off the edge towards it, and plans again from the ground.
void StateAi_Attack::StepOffIsland(const ActorData& target) {
    ActorControllerAi* ai = Ai();
    const engine::Transform* root = ActorController::RootOf(target);
    if (!ai || !root || ai->path.status != engine::NavMeshPathStatus::PathPartial) return;
    const Vector3 own = OwnPosition(), at = root->position();
    const auto flat = [](const Vector3& v) { return Vector3(v.x, 0, v.z).magnitude(); };
    if (ai->path.corners.empty() || flat(ai->path.corners.back() - own) > kMeshEnd ||
        flat(at - own) <= ai->fireRange + target.colliderRadius + kStepReach)
        return;
    GoStraightAt(at);
}

void StateAi_Attack::GoStraightAt(const Vector3& at) {
    ActorControllerAi* ai = Ai();
    ai->path.corners.assign({OwnPosition(), at});
    ai->path.status = engine::NavMeshPathStatus::PathPartial;
    ai->cornerIndex = 0;
}

void StateAi_Attack::ComputeDestination(Vector3& destinationOut, Vector3& alternativeOut) {
    const Vector3 own = OwnPosition();
    const Vector3 targetPosition = TargetPositionOr(interceptPoint);
    // At the bot's own height the chase point of a target up on a ledge (a raised rim reached by a
    // ramp) falls on the floor at the ledge's foot, where the bot would stand: it keeps the
    // target's height when the two are a step apart.
    const bool apart = std::abs(targetPosition.y - own.y) > engine::NavMesh::settings().agentClimb;
    const Vector3 chase(interceptPoint.x, apart ? interceptPoint.y : own.y, interceptPoint.z);
    if (inReach) {
        holdThinks = 4;
        if (FightsAtRange())
            FlankAroundCentroid(chase, targetPosition, destinationOut, alternativeOut);
        else
            ApproachTarget(chase, targetPosition, destinationOut, alternativeOut);
    } else if (holdThinks >= 1) {
        --holdThinks;
        alternativeOut = destinationOut;
    } else {
        destinationOut = chase;
        alternativeOut = targetPosition;
    }
}

}  // namespace VDR

namespace VDR {

VDR_DERIVED_COMPONENT(StateAi_Attack, StateAi, thinkCooldownTimeCoeff);

}  // namespace VDR
