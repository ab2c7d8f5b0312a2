#pragma once
// Bots of team modes: half the room's slots per team (blue takes the odd one), the k-th red and
// the k-th blue bot of the same class; each team is kept at its half as humans join, leave or
// change sides. A human of any team but red counts for blue.
#include "game/match/BotSpawner.h"

namespace VDR {

class BotSpawnerTwoTeams : public BotSpawner {
public:
    void PrepareBots() override;
    void BalanceBotCount() override;
    void ActivateScoreCounters(int count, int team) override;
    // Brings one team to `target` active bots.
    void BalanceTeamBots(int team, int target);
};

}  // namespace VDR
