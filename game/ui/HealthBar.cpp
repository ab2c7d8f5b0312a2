/*
 * Registers the health bar component, with no fields listed for it.
 */
#include "game/ui/HealthBar.h"
#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(HealthBar);

}  // namespace VDR
