/*
 * Registers the spring-bone subclass with `on` as its one added field.
 */
#include "game/scene/BoneChainPhysics.h"
#include "platform/engine/Fields.h"

namespace VDR {

VDR_DERIVED_COMPONENT(BoneChainPhysics, engine::SpringBone, on);

}  // namespace VDR
