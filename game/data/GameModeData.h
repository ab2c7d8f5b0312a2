#pragma once
// How a match is played: director, score bars, limits, respawning, teams, where it is offered,
// what score wins and how spawn points are chosen.
#include <cstdint>
#include <string>

#include "game/core/GameEnums.h"
#include "game/data/GameData.h"

namespace VDR {

class GameModeData : public GameData {
public:
    std::string directorTemplate;
    std::string scoreBarsTemplate;
    std::int32_t maxPlayers = 12;
    std::int32_t singlePlayerRespawnCount = 3;
    float respawnCooldown = 3.0f;
    bool difficultyIndependent = false;
    bool knockouts = true;
    bool teamBasedGameMode = false;
    bool individualBasedGameMode = false;
    bool pvpGameMode = false;
    bool multiplayer = false;
    bool singleplayer = false;
    std::int16_t maxScore = 0;
    MaxScoreType maxScoreType = MaxScoreType::Fixed;
    SpawnPointRule spawnPointRulePlayer{};
    SpawnPointRule spawnPointRuleChest{};
    SpawnPointRule spawnPointRuleNPC{};

    // maxScore, or players x maxScore for PerPlayer, held to the int16 range rather than wrapped.
    std::int16_t GetMaxScore(std::int32_t players) const;
};

}  // namespace VDR
