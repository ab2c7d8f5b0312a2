/*
 * Passes Radar to VDR_COMPONENT without fields; its behaviour is inline.
 */
#include "game/ui/Radar.h"
#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(Radar);

}  // namespace VDR
