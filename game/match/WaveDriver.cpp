/*
 * Runs the enemy waves as a small state machine advanced by Drive: a call counts down to one
 * spawn, waits for the field to clear, counts down the pause or opens the next wave. The pending
 * fields carry a wave between calls, while the wave number and the end of the match live in the
 * director. SpawnOne creates one networked enemy, and a failed spawn only logs a warning, so it
 * still uses up its place in the wave.
 */
#include "game/match/WaveDriver.h"

#include <algorithm>

#include "game/actor/Actor.h"
#include "game/actor/ActorData.h"
#include "game/core/GameConstants.h"
#include "game/core/Session.h"
#include "game/data/GameModeData.h"
#include "game/data/GameModeDataContainer.h"
#include "game/match/ActorSpawnData.h"
#include "game/match/DirectorWave.h"
#include "game/match/SpawnPointsManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/system/Debug.h"
#include "platform/multiplayer/Network.h"

namespace VDR {

namespace {
bool EnemiesLeft() {
    for (const auto& ref : ActorData::allActors)
        if (const ActorData* a = ref.TryGet(); a && a->teamId == GameConstants::ENEMY_TEAM_ID) return true;
    return false;
}
}  // namespace

void WaveDriver::Drive(DirectorWave& director, float dt) {
    if (director.gameOver) return;
    if (director.maxStageNum == 0) director.maxStageNum = waveCount;
    if (pendingSpawns > 0 || pendingBoss) {
        // The timer is reset, not topped up, so a long frame yields one spawn at most and its
        // overshoot is lost.
        spawnTimer -= dt;
        if (spawnTimer > 0) return;
        spawnTimer = kSpawnInterval;
        // The boss comes only after the ordinary count has reached 0, so it is the last spawn of
        // its wave.
        if (pendingSpawns > 0) {
            --pendingSpawns;
            SpawnOne(enemyTemplate, director);
        } else {
            pendingBoss = false;
            SpawnOne(bossTemplate, director);
        }
        pauseTimer = pause;
        return;
    }
    // Refilling the pause here and after each spawn makes it run from the first call that finds
    // the field empty. pauseTimer starts at 0, so the first wave has no pause.
    if (EnemiesLeft()) {
        pauseTimer = pause;
        return;
    }
    pauseTimer -= dt;
    if (pauseTimer > 0) return;
    const int n = director.stageNum + 1;
    if (n > director.maxStageNum) {
        director.DeclareGameOver(true, 0);
        return;
    }
    director.stageNum = n;
    // The test for a positive bossWaveEvery also keeps the modulo from dividing by 0.
    director.bossStage = director.bossWaveEvery > 0 && n % director.bossWaveEvery == 0;
    director.AnnounceWave(n, director.maxStageNum, director.bossStage);
    // With startEnemyCount 3 and growth 2, wave 4 has 3 + 3 x 2 = 9 enemies; a result below 1
    // becomes 1.
    pendingSpawns = std::max(1, director.startEnemyCount + (n - 1) * growth);
    pendingBoss = director.bossStage;
    spawnTimer = 0;
}

void WaveDriver::SpawnOne(const std::string& templateName, DirectorWave& /*director*/) {
    ActorSpawnData record;
    record.aiDriven = true;
    record.displayName = "Enemy";
    record.levelInitial = std::clamp(Session::RoomNPCLevel(), 0, 255);
    record.playerId = GameConstants::ENEMY_PLAYER_ID;
    record.teamId = GameConstants::ENEMY_TEAM_ID;
    const GameModeData* mode = GameModeDataContainer::GetActiveGameMode();
    SpawnPointsManager* points = SpawnPointsManager::Instance();
    engine::Transform* point =
        points && mode ? points->SelectSpawnPoint(mode->spawnPointRuleNPC, GameConstants::ENEMY_TEAM_ID)
                       : nullptr;
    if (!point) {
        engine::Debug::LogWarning("waves: no spawn point for an enemy; skipped");
        return;
    }
    engine::GameObject* go = multiplayer::Network::InstantiateRoomObject(templateName, point->position(),
                                                                         point->rotation(), record.Write());
    if (!go) {
        engine::Debug::LogWarning("waves: enemy template '" + templateName + "' did not instantiate");
        return;
    }
    ++spawned;
    if (Actor* actor = go->GetComponent<Actor>()) actor->playerControlledOnStart = false;
}

VDR_COMPONENT(WaveDriver, waveCount, growth, pause, enemyTemplate, bossTemplate);
VDR_FIELD_RANGE(WaveDriver, waveCount, 0, 10000);
VDR_FIELD_RANGE(WaveDriver, growth, 0, 1000);
VDR_FIELD_RANGE(WaveDriver, pause, 0, 3600);

}  // namespace VDR
