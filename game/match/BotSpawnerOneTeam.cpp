/*
 * Makes one bot counter per room slot, all on team 0, with player ids counting down from
 * BOT_PLAYER_ID.
 */
#include "game/match/BotSpawnerOneTeam.h"

#include "game/core/GameConstants.h"
#include "platform/engine/Fields.h"

namespace VDR {

void BotSpawnerOneTeam::PrepareBots() {
    BotSpawner::PrepareBots();
    for (int i = 0; i < roomMaxPlayers; ++i) CreateBotCounter(i, GameConstants::BOT_PLAYER_ID - i, 0);
}

VDR_DERIVED_COMPONENT(BotSpawnerOneTeam, BotSpawner);

}  // namespace VDR
