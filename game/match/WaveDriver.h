#pragma once
// The least driver that plays the waves mode, on the waves director's template and ticked from
// its Tick on the driving client (a new master goes on from the stageNum it received):
//
// When no actor of ENEMY_TEAM_ID is left, the last wave was fully spawned and `pause` seconds
// have passed, wave n = stageNum + 1 begins. Past `maxStageNum` (set from `waveCount` when no
// mission set it) the players have won: DeclareGameOver(true, 0). Otherwise the director takes
// stageNum = n and bossStage = (n mod bossWaveEvery = 0), announces the wave, and the driver
// spawns startEnemyCount + (n - 1) x growth enemies of `enemyTemplate` as room objects, one per
// 0.5 s, at spawnPointRuleNPC points with 7-element records (match level, ENEMY_PLAYER_ID,
// ENEMY_TEAM_ID); a boss wave adds one `bossTemplate`, whose minion spawner summons its minions.
// There is no loss rule.
#include <string>

#include "platform/engine/Component.h"

namespace VDR {

class DirectorWave;

class WaveDriver : public engine::Behaviour {
public:
    static constexpr float kSpawnInterval = 0.5f;

    std::int32_t waveCount = 5;
    std::int32_t growth = 1;
    float pause = 3;
    std::string enemyTemplate = "ActorWaveEnemy";
    std::string bossTemplate = "ActorWaveBoss";

    std::int32_t pendingSpawns = 0;
    bool pendingBoss = false;
    float spawnTimer = 0;
    float pauseTimer = 0;
    std::int32_t spawned = 0;

    void Drive(DirectorWave& director, float dt);

private:
    void SpawnOne(const std::string& templateName, DirectorWave& director);
};

}  // namespace VDR
