/*
 * Splits a room's bots between red and blue and keeps each team filled up to half the room.
 * PrepareBots creates one bot counter per slot up front; BalanceBotCount later counts the humans
 * per team, and BalanceTeamBots switches counters on or off by the difference between wanted and
 * active bots.
 */
#include "game/match/BotSpawnerTwoTeams.h"

#include "game/core/GameConstants.h"
#include "game/match/ScoreCounter.h"
#include "platform/engine/Fields.h"

namespace VDR {

namespace {
// Rounds down: 7 slots give 3.
int Half(int limit) {
    return static_cast<int>(static_cast<float>(limit) * 0.5f);
}
}  // namespace

void BotSpawnerTwoTeams::PrepareBots() {
    BotSpawner::PrepareBots();
    const int half = Half(roomMaxPlayers);
    for (int i = 0; i < roomMaxPlayers; ++i) {
        // With 7 slots, i 0 to 2 become red 0 to 2 and i 3 to 6 blue 0 to 3. The id is taken from
        // i itself, so no two bots share one.
        if (i < half)
            CreateBotCounter(i, GameConstants::BOT_PLAYER_ID - i, GameConstants::TEAM_RED_TEAM_ID);
        else
            CreateBotCounter(i - half, GameConstants::BOT_PLAYER_ID - i, GameConstants::TEAM_BLUE_TEAM_ID);
    }
}

void BotSpawnerTwoTeams::BalanceBotCount() {
    int red = 0, blue = 0;
    for (const auto& ref : ScoreCounter::allCounters) {
        const ScoreCounter* c = ref.TryGet();
        if (!c || c->isBot) continue;
        (c->teamId == GameConstants::TEAM_RED_TEAM_ID ? red : blue) += 1;
    }
    const int half = Half(roomMaxPlayers);
    BalanceTeamBots(GameConstants::TEAM_RED_TEAM_ID, half - red);
    BalanceTeamBots(GameConstants::TEAM_BLUE_TEAM_ID, half - blue);
}

void BotSpawnerTwoTeams::BalanceTeamBots(int team, int target) {
    int active = 0;
    for (const auto& ref : ScoreCounter::botCounters)
        if (const ScoreCounter* c = ref.TryGet(); c && c->teamId == team && c->active) ++active;
    // Target 3 with 2 active passes 1 and switches on; target 3 with 4 active passes -1, and
    // SwitchOff receives that negative count.
    if (target != active) ActivateScoreCounters(target - active, team);
}

void BotSpawnerTwoTeams::ActivateScoreCounters(int count, int team) {
    if (count >= 1)
        SwitchOn(count, false, team);
    else
        SwitchOff(count, false, team);
}

VDR_DERIVED_COMPONENT(BotSpawnerTwoTeams, BotSpawner);

}  // namespace VDR
