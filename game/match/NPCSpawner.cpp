#include "game/match/NPCSpawner.h"
#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(NPCSpawner);

}  // namespace VDR
