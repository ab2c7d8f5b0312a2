#pragma once
// Minimal form, to be completed by the scene-dressing subsystem: the scene's markers as the match
// reads them, the kings' places by team and the capture areas in the scene's order.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace VDR {

class ScenePoint;

class ScenePointsManager : public engine::Behaviour {
public:
    std::vector<engine::Ref<ScenePoint>> scenePoints;
    std::vector<engine::Ref<engine::Transform>> conquestPoints;  // each with a collider marking its area

    // The scene's manager (cached); none when the scene has none.
    static ScenePointsManager* Instance();
    // The first point of that actor type and team; none when no point matches.
    engine::Transform* FindPoint(int actorType, int teamId);
    // The first scene point of that actor type and team; none when no point matches.
    ScenePoint* FindScenePoint(int actorType, int teamId);
    // The capture areas; none when the scene has no manager.
    static const std::vector<engine::Ref<engine::Transform>>* GetConquestPoints();

    void OnDestroy() override;
};

}  // namespace VDR
