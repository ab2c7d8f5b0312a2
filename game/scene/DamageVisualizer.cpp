#include "game/scene/DamageVisualizer.h"
#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(DamageVisualizer);

}  // namespace VDR
