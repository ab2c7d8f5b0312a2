/*
 * Registers the component without fields, as its handlers are empty.
 */
#include "game/ui/hud/FixScrollRect.h"

#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(FixScrollRect);

}  // namespace VDR
