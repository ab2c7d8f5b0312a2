#include "game/match/DominationPointVisualizer.h"

#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(DominationPointVisualizer);

}  // namespace VDR
