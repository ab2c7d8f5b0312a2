#include "game/combat/effects/ActorEffectVisualizer.h"
#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(ActorEffectVisualizer, icon, timeIndicator, hpIndicator, maxSize);

}  // namespace VDR
