#include "game/combat/abilities/ActorAbilitiesManager.h"
#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(ActorAbilitiesManager);

}  // namespace VDR
