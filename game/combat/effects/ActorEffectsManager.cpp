#include "game/combat/effects/ActorEffectsManager.h"
#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(ActorEffectsManager);

}  // namespace VDR
