#include "game/scene/BoneChainPhysics.h"
#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(BoneChainPhysics, on);

}  // namespace VDR
