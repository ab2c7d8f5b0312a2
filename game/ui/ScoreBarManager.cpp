/*
 * Passes ScoreBarManager to VDR_COMPONENT; currentBar is not listed.
 */
#include "game/ui/ScoreBarManager.h"
#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(ScoreBarManager);

}  // namespace VDR
