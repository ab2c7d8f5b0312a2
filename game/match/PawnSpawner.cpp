/*
 * Lists the two template fields of PawnSpawner for the component macro.
 */
#include "game/match/PawnSpawner.h"

#include "platform/engine/Fields.h"

namespace VDR {

VDR_COMPONENT(PawnSpawner, playerPrefabMale, playerPrefabFemale);

}  // namespace VDR
