/*
 * Keeps a bot near an anchor transform. FindFollowAnchor() picks the anchor and caches it until
 * OnExit(), while each later call only refreshes its position. Think() checks the anchor and the
 * target at each think but plans at every second one, and the outcome of one plan decides which
 * alternative the next one is offered.
 */
#include "game/actor/ai/StateAi_Follow.h"

#include "game/actor/ActorController.h"
#include "game/actor/ActorFormationManager.h"
#include "game/scene/ScenePoint.h"
#include "game/scene/ScenePointsManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/math/Random.h"
#include "platform/engine/nav/NavMesh.h"

namespace VDR {

// The first source that applies wins: the cached anchor, the assigned scene point, the point for
// role 2, then the first other actor of the same player with type 1, 3 or 4. A change of
// assignment therefore takes effect only once the cached anchor is reset or no longer resolves.
bool StateAi_Follow::FindFollowAnchor() {
    if (const engine::Transform* t = followAnchor.TryGet()) {
        anchorPosition = t->position();
        return true;
    }
    ActorControllerAi* ai = Ai();
    ActorData* own = OwnData();
    if (!ai || !own) return false;
    auto anchorAt = [this](engine::Transform* t) {
        followAnchor = t;
        if (!t) return false;
        anchorPosition = t->position();
        anchorIsFormationSlot = false;
        return true;
    };
    // An assigned point that no longer resolves gives no anchor, and the search does not go on to
    // a leader.
    if (!ai->assignedScenePoint.IsUnassigned()) {
        ScenePoint* point = ai->assignedScenePoint.TryGet();
        return anchorAt(point ? point->Place() : nullptr);
    }
    if (ai->botRole == 2) {
        ScenePointsManager* manager = ScenePointsManager::Instance();
        return anchorAt(manager ? manager->FindPoint(static_cast<int>(own->actorType), own->teamId)
                                : nullptr);
    }
    followedActor.Reset();
    for (const engine::Ref<ActorData>& ref : ActorData::allActors) {
        ActorData* a = ref.TryGet();
        if (!a || a == own || a->playerId != own->playerId) continue;
        const int type = static_cast<int>(a->actorType);
        if (type == 1 || type == 3 || type == 4) {
            followedActor = a;
            break;
        }
    }
    ActorData* leader = followedActor.TryGet();
    if (!leader) {
        followAnchor.Reset();
        anchorIsFormationSlot = false;
        return false;
    }
    const ComponentFinder* f = leader->components.TryGet();
    formationManager = f ? f->formationManager : engine::Ref<ActorFormationManager>();
    engine::Transform* slot = nullptr;
    if (ActorFormationManager* m = formationManager.TryGet()) slot = m->GetFormationSlot(*own);
    anchorIsFormationSlot = slot != nullptr;
    followAnchor = slot ? slot : ActorController::RootOf(*leader);
    if (!followAnchor.TryGet()) return false;
    anchorPosition = followAnchor->position();
    return true;
}

bool StateAi_Follow::CanActivate() {
    // The search runs before the target is tested, so a refused activation can still leave an
    // anchor cached.
    const bool anchored = FindFollowAnchor();
    ActorControllerAi* ai = Ai();
    return anchored && ai && !ai->IsTargetInReach(ai->sightRange);
}

void StateAi_Follow::Think() {
    ActorControllerAi* ai = Ai();
    if (!ai) return;
    if (!FindFollowAnchor() || ai->IsTargetInReach(ai->sightRange)) {
        ai->EndActiveState();
        return;
    }
    if (SkipsThisThink()) return;
    ComputeDestination(destination, alternativeDestination);
    const bool found = ai->PlanPath(destination, alternativeDestination, useFallbackPoint);
    // A failed plan makes the next one use a fallback point as its alternative; a successful one
    // turns that off again.
    useFallbackPoint = !found;
    skipNextThink = true;
}

void StateAi_Follow::ComputeDestination(Vector3& destinationOut, Vector3& alternativeOut) {
    if (anchorIsFormationSlot) {
        destinationOut = anchorPosition;
    } else {
        // Normalising puts the direction on the unit circle, so `distance` alone sets how far from
        // the anchor the spot lies.
        const engine::Vector2 dir = engine::Random::insideUnitCircle().normalized();
        const float distance = 4 * engine::Random::Range(0.5f, 1.0f);
        destinationOut = anchorPosition + Vector3(dir.x, 0, dir.y) * distance;
    }
    if (!useFallbackPoint) {
        alternativeOut = destinationOut;
        return;
    }
    // After a failed plan the spot itself may be off the mesh, so the nearest mesh point within 4
    // m becomes the alternative.
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition(destinationOut, hit, 4, engine::NavMesh::AllAreas)) {
        alternativeOut = hit.position;
        return;
    }
    // The followed actor may not exist (a scene-point anchor): step from the anchor instead.
    alternativeOut = anchorPosition + (destinationOut - anchorPosition).normalized() * 0.5f;
}

}  // namespace VDR

namespace VDR {

VDR_DERIVED_COMPONENT(StateAi_Follow, StateAi, thinkCooldownTimeCoeff);

}  // namespace VDR
