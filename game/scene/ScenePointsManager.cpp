/*
 * Finds scene points by actor type and team with a linear search, so list order decides between
 * several matches. The search compares resolved team ids, which is why both Awake and Instance run
 * the resolving step: a caller may ask before the manager has woken.
 */
#include "game/scene/ScenePointsManager.h"

#include "game/core/Singleton.h"
#include "game/scene/ScenePoint.h"
#include "platform/engine/Fields.h"

namespace VDR {

ScenePointsManager* ScenePointsManager::Instance() {
    ScenePointsManager* manager = FindSingleton(KeptInstance<ScenePointsManager>());
    if (manager) manager->InitializePoints();
    return manager;
}

void ScenePointsManager::Awake() {
    KeptInstance<ScenePointsManager>() = this;
    InitializePoints();
}

void ScenePointsManager::InitializePoints() {
    if (pointsInitialized) return;
    for (const auto& ref : scenePoints)
        if (ScenePoint* point = ref.TryGet()) point->ResolveTeamId();
    // Set once for the whole list, so a point added to it afterwards is not resolved here.
    pointsInitialized = true;
}

engine::Transform* ScenePointsManager::FindPoint(int actorType, int teamId) {
    ScenePoint* point = FindScenePoint(actorType, teamId);
    return point ? point->Place() : nullptr;
}

ScenePoint* ScenePointsManager::FindScenePoint(int actorType, int teamId) {
    for (const auto& ref : scenePoints) {
        ScenePoint* point = ref.TryGet();
        if (!point) continue;
        // Recorded before the test, so after a failed search it holds the last live point
        // examined.
        lastPoint = point;
        if (point->TeamId() == teamId && point->actorType == actorType) return point;
    }
    return nullptr;
}

const std::vector<engine::Ref<engine::Transform>>* ScenePointsManager::GetConquestPoints() {
    ScenePointsManager* manager = Instance();
    return manager ? &manager->conquestPoints : nullptr;
}

void ScenePointsManager::OnDestroy() {
    // Destroying an older manager must not clear the slot of a newer one.
    if (KeptInstance<ScenePointsManager>() == this) KeptInstance<ScenePointsManager>().Reset();
}

VDR_COMPONENT(ScenePointsManager, scenePoints, conquestPoints);

}  // namespace VDR
