/*
 * Fights the controller's target while staying tied to a guard post. CanActivate() and Think()
 * both refresh the post and the sight test, and losing either ends the state. Tick() keeps the
 * intercept point current between thinks. ComputeDestination() then weighs that point against the
 * post: a ranged bot holds its slot or a flank near the post, and a melee bot closes in only while
 * AllowsAttack() agrees.
 */
#include "game/actor/ai/StateAi_Protect.h"

#include <algorithm>
#include <cmath>

#include "game/actor/ActorController.h"
#include "game/actor/ActorFormationManager.h"
#include "game/core/GameUtils.h"
#include "game/scene/ScenePoint.h"
#include "game/scene/ScenePointsManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/math/Mathf.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/physics/BoxCollider.h"

namespace VDR {

namespace {
bool IsGuardedType(const ActorData& a) {
    const int t = static_cast<int>(a.actorType);
    return t == 1 || t == 3 || t == 4;
}
}  // namespace

void StateAi_Protect::Init(ComponentFinder& finder) {
    StateAiEngaging::Init(finder);
    guardWeavePhase = static_cast<float>(engine::Random::Range(0, 5));
}

bool StateAi_Protect::TakeScenePoint(ScenePoint& point) {
    guardTransform = point.Place();
    // An area that is not a box becomes null here, which leaves AllowsAttack() with the radius
    // test alone.
    guardArea = dynamic_cast<engine::BoxCollider*>(point.scenePointArea.TryGet());
    const engine::Transform* t = guardTransform.TryGet();
    if (!t) return false;
    guardPosition = t->position();
    guardIsSlot = false;
    return true;
}

bool StateAi_Protect::FindGuardPost() {
    ActorControllerAi* ai = Ai();
    ActorData* own = OwnData();
    if (!ai || !own) return false;
    // The assignment is tested before the cached post, so a new order moves the guard at the next
    // think. An assigned point that no longer resolves clears the post and makes the search fail.
    if (!ai->assignedScenePoint.IsUnassigned()) {
        ScenePoint* point = ai->assignedScenePoint.TryGet();
        if (!point) {
            guardTransform.Reset();
            guardArea.Reset();
            return false;
        }
        return TakeScenePoint(*point);
    }
    // A post found earlier is kept until OnExit(), with only its position refreshed, so a moving
    // ally or slot is followed without another search.
    if (const engine::Transform* t = guardTransform.TryGet()) {
        guardPosition = t->position();
        return true;
    }
    if (ai->botRole == 2) {
        ScenePointsManager* manager = ScenePointsManager::Instance();
        ScenePoint* point =
            manager ? manager->FindScenePoint(static_cast<int>(own->actorType), own->teamId) : nullptr;
        return point && TakeScenePoint(*point);
    }
    guardArea.Reset();  // an ally or its slot has no area
    for (const engine::Ref<ActorData>& ref : ActorData::allActors) {
        ActorData* a = ref.TryGet();
        if (!a || a == own || a->playerId != own->playerId || !IsGuardedType(*a)) continue;
        engine::Transform* slot = nullptr;
        if (const ComponentFinder* f = a->components.TryGet())
            if (ActorFormationManager* formation = f->formationManager.TryGet())
                slot = formation->GetFormationSlot(*own);
        guardIsSlot = slot != nullptr;
        guardTransform = slot ? slot : ActorController::RootOf(*a);
        // An ally with neither a slot nor a root is passed over, and the next one in the list is
        // tried.
        if (!guardTransform.TryGet()) continue;
        guardPosition = guardTransform->position();
        return true;
    }
    guardIsSlot = false;
    guardTransform.Reset();
    return false;
}

bool StateAi_Protect::CanActivate() {
    // Both results are stored before they are combined, so each field is up to date even when the
    // other test fails.
    hasGuardPost = FindGuardPost();
    ActorControllerAi* ai = Ai();
    targetInSight = ai && ai->IsTargetInReach(ai->sightRange);
    return hasGuardPost && targetInSight;
}

void StateAi_Protect::OnExit() {
    // Forces the next activation to search again and not resume the old post.
    guardTransform.Reset();
    StateAiEngaging::OnExit();
}

void StateAi_Protect::Tick() {
    const engine::Transform* root = CopyTarget();
    if (!root) return;
    // `ai` needs no test: CopyTarget() returns a root only when there is a controller to copy the
    // target from.
    ActorControllerAi* ai = Ai();
    engagedTargetRoot = ai->targetTransform;
    // Half the target's width is taken off the range: a target 1 m wide with its centre 10 m away
    // counts as 9.5 m, which also shortens the lead time.
    LeadTarget(root->position(), 0.5f * engagedTarget->colliderBounds.size().x, 0.5f);
    ai->UpdateShootingIntention();
}

void StateAi_Protect::Think() {
    ActorControllerAi* ai = Ai();
    if (!ai) return;
    hasGuardPost = FindGuardPost();
    targetInSight = ai->IsTargetInReach(ai->sightRange);
    if (!hasGuardPost || !targetInSight) {
        ai->EndActiveState();
        return;
    }
    UpdateTarget();
    const ActorData* own = OwnData();
    ai->controlSprintIntention = own && own->GetStaminaFraction() > 0.25f;
    ComputeDestination(destination, alternativeDestination);
    ai->PlanPath(destination, TargetPositionOr(destination), true);
}

// The radius test uses the predicted intercept point, the box test the target's present position,
// and passing either is enough. Until a tick has stored a target root the answer is no.
bool StateAi_Protect::AllowsAttack() {
    const engine::Transform* root = engagedTargetRoot.TryGet();
    if (!root) return false;
    const ActorControllerAi* ai = Ai();
    if (ai && Vector3::Distance(interceptPoint, guardPosition) < ai->protectRadiusRanged) return true;
    const engine::BoxCollider* box = guardArea.TryGet();
    if (!box) return false;
    return GameUtils::IsInsideBox(TargetPositionOr(root->position()), *box);
}

void StateAi_Protect::ComputeDestination(Vector3& destinationOut, Vector3& alternativeOut) {
    ActorControllerAi* ai = Ai();
    if (!ai) return;
    const float now = engine::Time::time();
    // The phase advances by the seconds since the last computed destination. After a break of more
    // than 10 s it restarts at 0, where the sine is 0 and the weave begins straight ahead.
    guardWeavePhase += now - weaveLastTime;
    if (guardWeavePhase > 10) guardWeavePhase = 0;
    weaveLastTime = now;
    weaveAngle = ai->weaveAmplitude * 30 * std::sin(guardWeavePhase);
    const Vector3 own = OwnPosition();
    const Vector3 chase(interceptPoint.x, own.y, interceptPoint.z);
    Vector3 towardTarget = interceptPoint - guardPosition;
    towardTarget.y = 0;
    if (FightsAtRange()) {
        // A formation slot is an exact place, so a ranged bot stands on it without any weave.
        if (guardIsSlot) {
            destinationOut = alternativeOut = guardPosition;
            return;
        }
        Vector3 offset = guardPosition - ai->enemyCentroid;
        offset.y = 0;
        const float length = offset.magnitude();
        // The swing narrows as the enemies get farther from the post: a radius of 5 at a distance
        // of 10 allows about 26.6 degrees, while 10 at 5 would give 63.4 and is cut to 45. The
        // finite test below covers a radius and distance that are both 0.
        const float limit =
            std::min(std::atan(ai->protectRadiusRanged / length) * engine::Mathf::Rad2Deg, 45.0f);
        weaveAngle = (std::isfinite(limit) ? limit : 45.0f) * std::sin(guardWeavePhase);
        // The offset points from the enemies towards the post, so the bot stands on the post's
        // side of its target. A preferred range of 20 puts it 12 to 15 m from the chase point.
        offset = RotateYaw(offset, weaveAngle).normalized() * ai->preferredWeaponRange *
                 engine::Random::Range(0.6f, 0.75f);
        destinationOut = chase + offset;
        // A spot too far from the post is replaced by one on the target's side of the post, at
        // 0.75 to 1 of the allowed radius: 6 to 8 m for a radius of 8.
        if (Vector3::Distance(guardPosition, destinationOut) > ai->protectRadiusRanged)
            destinationOut = guardPosition + RotateYaw(towardTarget, weaveAngle).normalized() *
                                                 ai->protectRadiusRanged * engine::Random::Range(0.75f, 1.0f);
        alternativeOut = guardPosition;
        return;
    }
    if (AllowsAttack()) {
        ApproachTarget(chase, TargetPositionOr(interceptPoint), destinationOut, alternativeOut);
        return;
    }
    // With the target out of bounds a melee bot waits between it and the post, weaving about that
    // line: 4 to 5 m out for a radius of 10.
    destinationOut = alternativeOut = guardPosition + RotateYaw(towardTarget, weaveAngle).normalized() *
                                                          ai->protectRadiusMelee *
                                                          engine::Random::Range(0.4f, 0.5f);
}

}  // namespace VDR

namespace VDR {

VDR_DERIVED_COMPONENT(StateAi_Protect, StateAi, thinkCooldownTimeCoeff);

VDR_COMPONENT(StateAi_Protect_Stationary);

}  // namespace VDR
