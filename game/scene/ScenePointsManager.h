#pragma once
// The scene's points by actor type and side, searched in their order, and the markers of its
// capture zones. Each point's team type is resolved into its team id once, when the manager wakes
// or is first found, whichever comes first.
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
    engine::Ref<ScenePoint> lastPoint;                           // the point the last lookup examined
    bool pointsInitialized = false;

    // The scene's manager (cached); none when the scene has none.
    static ScenePointsManager* Instance();
    // The first point of that actor type and team; none when no point matches.
    engine::Transform* FindPoint(int actorType, int teamId);
    // The first scene point of that actor type and team; none when no point matches.
    ScenePoint* FindScenePoint(int actorType, int teamId);
    // The capture areas; none when the scene has no manager.
    static const std::vector<engine::Ref<engine::Transform>>* GetConquestPoints();

    void Awake() override;
    void OnDestroy() override;

private:
    void InitializePoints();
};

}  // namespace VDR
