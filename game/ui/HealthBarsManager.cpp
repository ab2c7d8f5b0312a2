/*
 * Registers the health bars manager, with no fields listed for it.
 */
#include "game/ui/HealthBarsManager.h"

#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(HealthBarsManager);

}  // namespace VDR
