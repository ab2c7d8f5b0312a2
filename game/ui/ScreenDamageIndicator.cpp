/*
 * Passes ScreenDamageIndicator to VDR_COMPONENT without fields; ShowDamage is inline.
 */
#include "game/ui/ScreenDamageIndicator.h"

#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(ScreenDamageIndicator);

}  // namespace VDR
