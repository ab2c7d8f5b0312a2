#include "game/actor/NPCSpawnerLink.h"

#include "platform/engine/Fields.h"

namespace VDR {

// Registered, so content and its errors name it.
VDR_COMPONENT(NPCSpawnerLink);

}  // namespace VDR
