#include "game/network/ActorNetworkAgent.h"
#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(ActorNetworkAgent, viewId, viewIsMine, viewIsSceneObject);

}  // namespace VDR
