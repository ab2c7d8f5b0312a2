// Spawning on real characters and colliders: a spawn-point choice farthest from the enemies over
// 16 points with 30 actors registered (and the crowd offset at the chosen point), and one bot's
// spawn end to end: its 40-value record, the networked instantiation of the shipped character,
// its wake and its start.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchWorld.h"
#include "game/actor/ActorData.h"
#include "game/data/GameModeDataContainer.h"
#include "game/match/BotSpawnerOneTeam.h"
#include "game/match/ScoreCounter.h"
#include "game/match/SpawnPoint.h"
#include "game/match/SpawnPointsManager.h"
#include "game/session/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/multiplayer/Network.h"
#include "platform/net/NetworkClient.h"

namespace {

using namespace VDR;
using engine::GameObject;
using engine::Vector3;

// Both benchmarks call this first, because it starts a fresh world and whatever they create
// afterwards has to live in it. The game mode is set before any spawn point, actor or spawner
// exists.
void World() {
    benchsupport::FreshWorld("spawn");
    benchsupport::Floor(200, "Ground");
    GameObject::Create("GameManager")->AddComponent<GameManager>();
    GameModeDataContainer::SetActiveGameMode(0);
}

// Lays the points out in rows of four, 12 apart, starting at (-18, 0, -18). The integer division
// picks the row: i = 5 gives column 1, row 1 and so (-6, 0, -6). 16 points fill a square up to 18,
// while 4 points give the single row at z = -18.
SpawnPointsManager* Points(int n) {
    auto* m = GameObject::Create("SpawnPoints")->AddComponent<SpawnPointsManager>();
    for (int i = 0; i < n; ++i) {
        GameObject* go = GameObject::Create("SpawnPoint");
        go->transform()->SetPosition(
            {static_cast<float>(i % 4) * 12 - 18, 0, static_cast<float>(i / 4) * 12 - 18});
        m->spawnPoints.emplace_back(go->AddComponent<SpawnPoint>());
    }
    return m;
}

void BM_SpawnPointChoice(benchmark::State& state) {
    World();
    Points(16);
    auto bot = engine::Resources::LoadOrThrow("ActorBot");
    for (int i = 0; i < 30; ++i) {
        // Six columns and five rows, 7 apart: i = 8 stands at (-3, 0, -7). The actors therefore
        // cover the same area as the points.
        const Vector3 at(static_cast<float>(i % 6) * 7 - 17, 0, static_cast<float>(i / 6) * 7 - 14);
        auto* data = engine::Instantiate(*bot, at, engine::Quaternion::identity)->GetComponent<ActorData>();
        // Ids count down from -1000000 to -1000029, so no two actors share one.
        data->SetPlayerId(-1000000 - i);
        data->teamId = i % 2;
    }
    // The new actors get their first frames here, outside the timing and the allocation count.
    engine::Runtime::StepFrames(3, 0.02);
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = benchsupport::Allocations();
        SpawnPointsManager* m = SpawnPointsManager::Instance();
        engine::Transform* point = m->SelectSpawnPoint(SpawnPointsManager::FarthestFromEnemies, 0);
        // The sum goes to DoNotOptimize so that the compiler cannot drop the choice or the offset
        // as unused.
        benchmark::DoNotOptimize(point->position() + m->GetCrowdOffset(*point, 2.0f));
        allocations += benchsupport::Allocations() - before;
    }
    state.counters["allocs_per_choice"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    engine::Runtime::Reset();
}
BENCHMARK(BM_SpawnPointChoice)->Unit(benchmark::kMicrosecond);

void BM_BotSpawnEndToEnd(benchmark::State& state) {
    World();
    Points(4);
    net::RoomOptions options;
    options.maxPlayers = 2;
    multiplayer::Network::Client().CreateRoom(std::string("bench"), options);
    engine::Runtime::Step(0.02);
    auto* spawner = GameObject::Create("Bots")->AddComponent<BotSpawnerOneTeam>();
    spawner->playerPrefabMale = engine::Resources::LoadOrThrow("CharacterMale");
    spawner->playerPrefabFemale = engine::Resources::LoadOrThrow("CharacterFemale");
    spawner->Initialize(true);
    // front() needs a non-empty list, so this has to come after the spawner is initialized. The
    // reference is reused for each spawn.
    ScoreCounter& counter = *ScoreCounter::botCounters.front();
    for (auto _ : state) {
        GameObject* go = spawner->SpawnBot(counter, {0, 0, 0}, engine::Quaternion::identity);
        engine::Runtime::Step(0);  // its start, as the next frame begins (no time passes)
        // Removing the bot and running a frame afterwards stay out of the measured time, and the
        // next iteration does not begin with the previous bot still standing there.
        state.PauseTiming();
        multiplayer::Network::Destroy(go);
        engine::Runtime::Step(0.02);
        state.ResumeTiming();
    }
    engine::Runtime::Reset();
}
BENCHMARK(BM_BotSpawnEndToEnd)->Unit(benchmark::kMicrosecond);

}  // namespace
