/*
 * Replaces two NPCSpawner hooks with rules based on the team counts taken just before each pass.
 */
#include "game/match/NPCSpawnerKing.h"

#include <algorithm>

#include "platform/engine/Fields.h"

namespace VDR {

int NPCSpawnerKing::GetLevelBonus(int opponents) {
    if (opponents <= 1) return 0;
    if (opponents == 2) return 1;
    if (opponents == 3) return 3;
    return 5;
}

int NPCSpawnerKing::GetMaxCount(NpcRole role, int maxCount) {
    if (role != NpcRole::Regular) return maxCount;
    // A cap of 5 with 2 active teammates leaves 3. The inner max keeps the upper bound from
    // dropping below 0, which clamp requires.
    return std::clamp(maxCount - ownTeamCount, 0, std::max(0, maxCount));
}

VDR_DERIVED_COMPONENT(NPCSpawnerKing, NPCSpawner);

}  // namespace VDR
