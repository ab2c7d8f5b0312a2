#include "game/scene/ScenePoint.h"

#include "platform/engine/Fields.h"
#include "platform/engine/physics/Collider.h"

namespace VDR {

VDR_COMPONENT(ScenePoint, actorType, teamId, scenePointTransform, scenePointArea);
VDR_FIELD_RANGE(ScenePoint, actorType, 0, 255);
VDR_FIELD_RANGE(ScenePoint, teamId, -3000000, 255);

}  // namespace VDR
