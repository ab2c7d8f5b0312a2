#pragma once
// Free-for-all bots: every bot is a team of its own, counting down from BOT_TEAM_ID.
#include "game/match/BotSpawner.h"

namespace VDR {

class BotSpawnerDeathmatch : public BotSpawner {
public:
    void PrepareBots() override;
};

}  // namespace VDR
