#pragma once
// Bots of modes with neither team nor individual scoring: every bot on team 0.
#include "game/match/BotSpawner.h"

namespace VDR {

class BotSpawnerOneTeam : public BotSpawner {
public:
    void PrepareBots() override;
};

}  // namespace VDR
