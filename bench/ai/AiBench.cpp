// The bots' own frame work on the Colosseum: twelve bots of two teams fighting at 60 Hz, timing
// only their controllers' ticks (states, searches, rays, queries, path plans and following) and
// counting heap allocations of those ticks after warm-up; and one path plan across the arena.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchWorld.h"
#include "game/actor/Actor.h"
#include "game/actor/ActorController.h"
#include "game/actor/ActorData.h"
#include "game/actor/ActorMovement.h"
#include "game/actor/ComponentFinder.h"
#include "game/actor/animation/ActorAnimationManager.h"
#include "game/combat/weapons/ActorWeaponsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Template.h"
#include "platform/engine/nav/NavMesh.h"
#include "platform/engine/system/Paths.h"

namespace {

using namespace VDR;
using engine::Vector3;

constexpr int kBots = 12;
constexpr double kFrame = 1.0 / 60;

bool LoadArena() {
    benchsupport::FreshWorld("ai");
    engine::Paths::SetContentDir(VDR_SOURCE_DIR "/content");
    if (!engine::SceneManager::LoadScene("ArenaColosseum")) return false;
    // The arena's game manager and player spawner would start a match of their own; the bench
    // places its bots itself.
    for (const char* name : {"GameManager", "PlayerSpawner"})
        if (engine::GameObject* go = engine::GameObject::Find(name)) engine::DestroyImmediate(go);
    return engine::NavMesh::isBuilt();
}

struct Fight {
    std::vector<ActorData*> bots;

    Fight() {
        auto t = engine::Resources::LoadOrThrow("ActorNpcEnemy");
        for (int i = 0; i < kBots; ++i) {
            const float side = i % 2 == 0 ? -1.0f : 1.0f;
            const float z = static_cast<float>(i / 2) * 2.5f - 6;
            auto* go = engine::Instantiate(*t, {side * 8, 0.2f, z}, engine::Quaternion::identity);
            auto* data = go->GetComponent<ActorData>();
            data->SetPlayerId(-2000000 - i);
            data->teamId = i % 2;
            bots.push_back(data);
        }
        engine::Runtime::StepFrames(3, kFrame);
        // From here on the bench drives each bot's parts itself, so that the controllers' share
        // can be timed alone; the root no longer ticks them.
        for (ActorData* d : bots) d->actor->MarkDead();
    }

    // One frame: the controllers (timed), then the rest of each character and the world.
    double Frame() {
        const auto start = std::chrono::steady_clock::now();
        for (ActorData* d : bots) d->components->controllerAi->Tick();
        const auto end = std::chrono::steady_clock::now();
        for (ActorData* d : bots) {
            ComponentFinder& f = *d->components;
            f.weaponsManager->Tick();
            f.movement->FixedTick();
            f.animationManager->PhysicsStep();
            f.movement->Tick();
        }
        engine::Runtime::Step(kFrame);
        return std::chrono::duration<double>(end - start).count();
    }
};

void BotsFighting(benchmark::State& state) {
    if (!LoadArena()) {
        state.SkipWithError("the arena did not load with a navigation mesh");
        return;
    }
    Fight fight;
    for (int i = 0; i < 600; ++i) fight.Frame();  // warm-up: targets found, paths and buffers grown
    for (auto _ : state) state.SetIterationTime(fight.Frame());
    // Allocations of the controllers alone, over a second of steady frames.
    long long aiAllocations = 0;
    for (int i = 0; i < 60; ++i) {
        const long long before = benchsupport::Allocations();
        for (ActorData* d : fight.bots) d->components->controllerAi->Tick();
        aiAllocations += benchsupport::Allocations() - before;
        fight.Frame();
    }
    int attacking = 0;
    for (ActorData* d : fight.bots) attacking += d->components->controllerAi->targetData ? 1 : 0;
    state.counters["ai_allocs_per_frame"] = double(aiAllocations) / 60;
    state.counters["bots_with_target"] = attacking;
    engine::Runtime::Reset();
}

void PlanPathAcrossArena(benchmark::State& state) {
    if (!LoadArena()) {
        state.SkipWithError("the arena did not load with a navigation mesh");
        return;
    }
    Fight fight;
    ActorControllerAi& ai = *fight.bots.front()->components->controllerAi;
    fight.bots.front()->actorTransform->SetPosition({-27.5f, 2, -27.5f});
    const Vector3 far{27.5f, 2, 27.5f};
    bool planned = false;
    for (auto _ : state) planned = ai.PlanPath(far, far, true);
    state.counters["planned"] = planned ? 1 : 0;
    state.counters["corners"] = double(ai.path.corners.size());
    engine::Runtime::Reset();
}

BENCHMARK(BotsFighting)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(PlanPathAcrossArena)->Unit(benchmark::kMicrosecond);

}  // namespace
