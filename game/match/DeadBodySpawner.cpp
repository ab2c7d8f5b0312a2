#include "game/match/DeadBodySpawner.h"
#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(DeadBodySpawner);

}  // namespace VDR
