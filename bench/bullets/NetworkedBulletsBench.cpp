// Networked projectiles from the shipped templates among characters: 64 in flight (a third each
// bolts, damage-over-time orbs and spinning blades) stepped with the physics world, with the same
// world stepped without them for reference, their heap allocations after warm-up, and the longest
// catch-up a late copy may run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchWorld.h"
#include "game/actor/ActorData.h"
#include "game/combat/bullets/networked/BulletProjectileNetworked.h"
#include "game/core/GameConstants.h"
#include "game/ui/ObjectFinder.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Template.h"
#include "platform/engine/physics/Physics.h"

namespace {

using namespace VDR;
using engine::Quaternion;
using engine::Vector3;

constexpr double kFrame = 0.02;
constexpr int kInFlight = 64;

// Twelve characters of team 1 in a ring of 6 m, and the arena's layer rules for projectiles.
void Arena() {
    benchsupport::FreshWorld("networked-bullets");
    benchsupport::Floor();
    auto* finder = engine::GameObject::Create("ObjectFinder")->AddComponent<ObjectFinder>();
    finder->projectilesRoot = engine::GameObject::Create("Projectiles")->transform();
    engine::Physics::IgnoreLayerCollision(10, 14);
    engine::Physics::IgnoreLayerCollision(10, 10);
    auto t = engine::Resources::LoadOrThrow("ActorNpcEnemy");
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) / 12.0f * 6.2831853f;
        auto* go = engine::Instantiate(*t, Vector3(std::cos(a), 0, std::sin(a)) * 6, Quaternion::identity);
        auto* data = go->GetComponent<ActorData>();
        data->SetPlayerId(GameConstants::ENEMY_PLAYER_ID);
        data->teamId = 1;
    }
    engine::Runtime::StepFrames(2, kFrame);
}

// Slow shots circling through the ring that never run out of flight time and hurt nobody.
void Launch() {
    const char* names[] = {"Projectile_MagicBolt", "Projectile_PlagueOrb", "Projectile_SpinningBlade"};
    for (int i = 0; i < kInFlight; ++i) {
        auto t = engine::Resources::LoadOrThrow(names[i % 3]);
        const float yaw = static_cast<float>(i) * 360.0f / kInFlight;
        engine::GameObject* go = engine::Instantiate(*t, Quaternion::Euler(0, yaw, 0) * Vector3(0, 1.2f, -5),
                                                     Quaternion::Euler(0, yaw + 90, 0));
        auto* p = go->GetComponent<BulletProjectileNetworked>();
        p->speed = 1;
        p->maxFlightTime = 1e9f;
        p->detonationTrigger = DetonationTrigger::Never;
        p->applyDamageToTarget = false;
        p->damageWarningChance = 0;
        p->ApplySpawnTimeOffset(0, 0);
        p->Setup(13, 0, 1, 999, 999, 0, 10, 1, 0, 1, 30, -1, DamageType::Physical, nullptr, nullptr);
    }
}

// World steps after 200 of warm-up, with the heap allocations each makes.
void StepCountingAllocations(benchmark::State& state) {
    for (int i = 0; i < 200; ++i) engine::Runtime::Step(kFrame);
    long long allocations = 0;
    for (auto _ : state) {
        const long long before = benchsupport::Allocations();
        engine::Runtime::Step(kFrame);
        allocations += benchsupport::Allocations() - before;
    }
    state.counters["allocs_per_step"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

void BM_SixtyFourNetworkedProjectilesPerPhysicsStep(benchmark::State& state) {
    Arena();
    Launch();
    StepCountingAllocations(state);
    state.SetLabel("world step with 64 in flight: target <= 250 us, no allocations beyond the world's");
}
BENCHMARK(BM_SixtyFourNetworkedProjectilesPerPhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_SameArenaStepWithoutNetworkedProjectiles(benchmark::State& state) {
    Arena();
    StepCountingAllocations(state);
    state.SetLabel("reference: the projectiles' allocations are the line above less this one");
}
BENCHMARK(BM_SameArenaStepWithoutNetworkedProjectiles)->Unit(benchmark::kMicrosecond);

void BM_CappedCatchUp(benchmark::State& state) {
    int steps = 0;
    Vector3 before, after;
    for (auto _ : state) {
        // Just under the default flight time of 3 s: the most a copy ever loops.
        BulletProjectileNetworked::CatchUp(Vector3(0, 3, 20), Vector3(0, -0.0039f, 0), 1, 2.999f, 0.02f,
                                           steps, before, after);
        benchmark::DoNotOptimize(after);
    }
    state.SetLabel("149 steps: target <= 10 us");
}
BENCHMARK(BM_CappedCatchUp)->Unit(benchmark::kMicrosecond);

}  // namespace
