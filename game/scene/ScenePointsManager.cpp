#include "game/scene/ScenePointsManager.h"

#include "game/core/Singleton.h"
#include "game/scene/ScenePoint.h"
#include "platform/engine/Fields.h"

namespace VDR {

ScenePointsManager* ScenePointsManager::Instance() {
    return FindSingleton(KeptInstance<ScenePointsManager>());
}

engine::Transform* ScenePointsManager::FindPoint(int actorType, int teamId) {
    for (const auto& ref : scenePoints) {
        ScenePoint* point = ref.TryGet();
        if (point && point->actorType == actorType && point->teamId == teamId) return point->Place();
    }
    return nullptr;
}

ScenePoint* ScenePointsManager::FindScenePoint(int actorType, int teamId) {
    for (const auto& ref : scenePoints) {
        ScenePoint* point = ref.TryGet();
        if (point && point->actorType == actorType && point->teamId == teamId) return point;
    }
    return nullptr;
}

const std::vector<engine::Ref<engine::Transform>>* ScenePointsManager::GetConquestPoints() {
    ScenePointsManager* manager = Instance();
    return manager ? &manager->conquestPoints : nullptr;
}

void ScenePointsManager::OnDestroy() {
    if (KeptInstance<ScenePointsManager>() == this) KeptInstance<ScenePointsManager>().Reset();
}

VDR_COMPONENT(ScenePointsManager, scenePoints, conquestPoints);

}  // namespace VDR
