#pragma once
// A place in the scene for one actor type and one side: where a team's guard stands, where the
// royal-hunt director puts a king, where a spawner places what it spawns. Its side is a team type
// (ScenePointTeamType) that its manager resolves into `teamId` once.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace engine {
class Collider;
}

namespace VDR {

enum class ScenePointTeamType : std::int32_t {
    Enemies = 0,
    Neutral = 1,
    Red = 2,
    Blue = 3,
    Third = 4,
    Fourth = 5
};

class ScenePoint : public engine::Behaviour {
public:
    std::int32_t actorType = 0;
    // 0 to 5 (ScenePointTeamType); any other value leaves `teamId` as it is.
    std::int32_t scenePointTeamType = -1;
    engine::Ref<engine::Transform> scenePointTransform;  // its place; its own object's when unset
    engine::Ref<engine::Collider> scenePointArea;
    std::int32_t teamId = 0;  // resolved from the team type

    std::int32_t TeamId() const { return teamId; }
    // Sets `teamId` from the team type: enemies, neutral, then the teams 0 to 3.
    void ResolveTeamId();

    engine::Transform* Place() {
        if (engine::Transform* t = scenePointTransform.TryGet()) return t;
        return transform();
    }
};

}  // namespace VDR
