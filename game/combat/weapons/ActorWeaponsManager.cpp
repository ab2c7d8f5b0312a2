#include "game/combat/weapons/ActorWeaponsManager.h"
#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(ActorWeaponsManager);

}  // namespace VDR
