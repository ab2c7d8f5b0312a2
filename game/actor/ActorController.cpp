#include "game/actor/ActorController.h"
#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(ActorController);

VDR_DERIVED_COMPONENT(ActorControllerAi, ActorController);

VDR_DERIVED_COMPONENT(ActorControllerPlayer, ActorController);

}  // namespace VDR
