/*
 * Registers the two marker components, with no fields listed for either.
 */
#include "game/ui/ModularMeshComponents.h"

#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(MeshApplyer);
VDR_COMPONENT(ModularActorMeshManager);

}  // namespace VDR
