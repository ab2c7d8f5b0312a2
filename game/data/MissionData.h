#pragma once
// A mission: arena, mode, difficulty, enemy waves and reward. No match asks for one yet: the
// missions container has none to give.
#include <cstdint>
#include <string>

#include "game/data/DifficultyData.h"
#include "game/data/GameData.h"
#include "game/data/GameModeData.h"
#include "game/data/SceneData.h"

namespace VDR {

class MissionData : public GameData {
public:
    const SceneData* sceneData = nullptr;
    const GameModeData* gameMode = nullptr;
    const DifficultyData* difficultyData = nullptr;
    std::int32_t startEnemyCount = 10;
    std::int32_t startEnemyPower = 24;
    std::int32_t startEnemyTier = 1;
    std::int32_t maxWaveNum = 5;
    std::int32_t bossWaveEvery = 5;
    std::int32_t currencyReward = 5;
    float maxGameTime = 0.0f;
    std::int32_t pointsToWin = 0;
    bool availableOnStart = false;
    std::string playerPrefsKey = "m1";
    const MissionData* availableAfterMission = nullptr;
};

}  // namespace VDR
