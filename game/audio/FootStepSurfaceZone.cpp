/*
 * Registers the zone's surface as a field, limited to 0 to 10.
 */
#include "game/audio/FootStepSurfaceZone.h"

#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(FootStepSurfaceZone, surface);
VDR_FIELD_RANGE(FootStepSurfaceZone, surface, 0, 10);

}  // namespace VDR
