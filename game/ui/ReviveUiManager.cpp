/*
 * Passes ReviveUiManager to VDR_COMPONENT without fields; its setters are inline.
 */
#include "game/ui/ReviveUiManager.h"
#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(ReviveUiManager);

}  // namespace VDR
