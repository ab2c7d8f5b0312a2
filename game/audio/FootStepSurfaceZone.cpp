#include "game/audio/FootStepSurfaceZone.h"

#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(FootStepSurfaceZone, surface);

}  // namespace VDR
