#pragma once
// The royal-hunt king's minion spawner: its level bonus grows with the opponents in play, and
// every active member of its team takes one regular minion off the cap.
#include "game/match/NPCSpawner.h"

namespace VDR {

class NPCSpawnerKing : public NPCSpawner {
public:
    int GetLevelBonus(int opponents) override;
    int GetMaxCount(NpcRole role, int maxCount) override;
};

}  // namespace VDR
