/*
 * Makes one bot counter per room slot, each on its own team, after the base has drawn levels and
 * classes.
 */
#include "game/match/BotSpawnerDeathmatch.h"

#include "game/core/GameConstants.h"
#include "platform/engine/Fields.h"

namespace VDR {

void BotSpawnerDeathmatch::PrepareBots() {
    BotSpawner::PrepareBots();
    for (int i = 0; i < roomMaxPlayers; ++i)
        CreateBotCounter(i, GameConstants::BOT_PLAYER_ID - i, GameConstants::BOT_TEAM_ID - i);
}

VDR_DERIVED_COMPONENT(BotSpawnerDeathmatch, BotSpawner);

}  // namespace VDR
