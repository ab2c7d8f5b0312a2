/*
 * Turns the team type a scene stores on a point into the numeric team id that lookups compare, and
 * registers the fields a scene may set.
 */
#include "game/scene/ScenePoint.h"

#include "game/core/GameConstants.h"
#include "platform/engine/Fields.h"
#include "platform/engine/physics/Collider.h"

namespace VDR {

void ScenePoint::ResolveTeamId() {
    switch (static_cast<ScenePointTeamType>(scenePointTeamType)) {
        case ScenePointTeamType::Enemies:
            teamId = GameConstants::ENEMY_TEAM_ID;
            break;
        case ScenePointTeamType::Neutral:
            teamId = GameConstants::NEUTRAL_TEAM_ID;
            break;
        case ScenePointTeamType::Red:
        case ScenePointTeamType::Blue:
        case ScenePointTeamType::Third:
        case ScenePointTeamType::Fourth:
            // The four numbered sides are consecutive, so subtracting Red gives ids from 0: Third
            // is 4, less 2 makes team 2.
            teamId = scenePointTeamType - static_cast<std::int32_t>(ScenePointTeamType::Red);
            break;
        default:
            break;
    }
}

// The resolved team id is no inspector field: the scene names the team type.
VDR_COMPONENT(ScenePoint, actorType, scenePointTeamType, scenePointTransform, scenePointArea);
VDR_FIELD_RANGE(ScenePoint, actorType, 0, 8);
VDR_FIELD_RANGE(ScenePoint, scenePointTeamType, 0, 5);

}  // namespace VDR
