/*
 * Registers the transform synchroniser as a component, with no fields listed.
 */
#include "game/network/NetworkTransformSync.h"
#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(NetworkTransformSync);

}  // namespace VDR
