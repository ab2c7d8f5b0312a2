#include "game/scene/ScenePoint.h"

#include "platform/engine/Fields.h"
#include "platform/engine/physics/Collider.h"

namespace VDR {

VDR_COMPONENT(ScenePoint, actorType, teamId, scenePointTransform, scenePointArea);

}  // namespace VDR
