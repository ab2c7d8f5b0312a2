#include "game/loot/LootSpawner.h"
#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(LootSpawner);

}  // namespace VDR
